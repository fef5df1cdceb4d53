/*
 * Turns a recorded run into a compact byte string and back, and looks up the recorded path at a
 * given time. EncodeReplay has each part written into its own Writer, joins the parts as tagged,
 * length-prefixed sections, packs the result with zlib and puts a header with its size and check
 * sum in front. DecodeReplay checks that header, unpacks, compares the check sum and hands each
 * section to its reader through a bounded Reader. Each Write function and its Read counterpart
 * must agree field for field, as the fields inside a section carry no names; frames and path also
 * carry running state that both sides must start and advance alike.
 */
#include "engine/Replay.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr char kMagic[4] = {'I', 'F', 'R', 'P'};
// The decoder refuses any other format number, so a change to the layout of an existing section
// needs a new one. A new section tag does not: readers skip tags they don't know.
constexpr uint8_t kFormat = 1;
// Thirteen bytes: the magic, the format, the unpacked size of the body and the CRC-32 of the
// unpacked body.
constexpr size_t kHeader = 4 + 1 + 4 + 4;
// Far beyond any run (an hour at 240 frames a second is some tens of megabytes): what a reader
// inflates at most, so that a forged length cannot ask for all the memory there is.
constexpr uint32_t kMaxBody = 256u << 20;

// Section tags as they stand in the file. Renumbering one would make existing replays unreadable.
enum Tag : uint8_t { kIdentity = 1, kStart = 2, kFrames = 3, kSettings = 4, kInfo = 5, kPath = 6 };

// Frame flags: a new time step follows; widget presses follow; the low six bits count the events
// (63: a varint with the count follows).
constexpr uint8_t kNewDelta = 0x80, kHasActions = 0x40, kCountMask = 0x3f;

// Appends values to a byte string in a layout that doesn't depend on the machine: fixed-size
// numbers go out low byte first, floats as their raw bits, so they come back bit for bit.
class Writer {
  public:
    void Byte(uint8_t b) { out.push_back(static_cast<char>(b)); }
    // Seven bits to a byte, lowest first, with the top bit set on all but the last byte. 300
    // becomes 0xAC 0x02: its low seven bits are 0x2C, plus 0x80, and 300 >> 7 leaves 2. Values
    // below 128 take one byte.
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void F64(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        U64(bits);
    }
    void Text(const std::string& s) {
        Varint(s.size());
        out += s;
    }
    // The length goes before the content, so a section is first built whole in a Writer of its
    // own. That length is what lets a reader step over a section it doesn't know.
    void Section(uint8_t tag, const Writer& body) {
        Byte(tag);
        Varint(body.out.size());
        out += body.out;
    }
    std::string out;
};

// Reads what Writer wrote, from memory it doesn't own: the bytes must outlive the reader and every
// reader made by Sub. A failure is sticky, so callers may read several values in a row and check
// ok() once afterwards, before they trust any of them.
class Reader {
  public:
    Reader(const char* data, size_t size) : p_(data), end_(data + size) {}
    bool ok() const { return ok_; }
    bool done() const { return p_ == end_; }
    uint8_t Byte() {
        // The comma runs Fail() and then returns 0.
        if (p_ == end_) return Fail(), 0;
        return static_cast<uint8_t>(*p_++);
    }
    // At most ten bytes, which is enough for 64 bits. If the tenth still says that more follow,
    // the number is refused.
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = Byte();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail(), 0;
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return v;
    }
    uint64_t U64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(Byte()) << (8 * i);
        return v;
    }
    float F32() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double F64() {
        const uint64_t bits = U64();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    std::string Text() {
        const uint64_t n = Varint();
        // Compared with the bytes that remain rather than by adding n to p_, which a huge n would
        // carry past the buffer.
        if (n > static_cast<uint64_t>(end_ - p_)) return Fail(), std::string();
        std::string s(p_, n);
        p_ += n;
        return s;
    }
    // The next `n` bytes as a reader of their own.
    Reader Sub(uint64_t n) {
        if (n > static_cast<uint64_t>(end_ - p_)) {
            Fail();
            // The failure is marked on this reader; the empty one handed back still says ok().
            // Callers must therefore check the parent before they use the result.
            return Reader(end_, 0);
        }
        Reader r(p_, n);
        p_ += n;
        return r;
    }
    // Moving to the end makes every later read fail too and yield zero, and ends loops that wait
    // for done(). As done() is then true, it proves complete reading only together with ok().
    void Fail() {
        ok_ = false;
        p_ = end_;
    }

  private:
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
float FromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

void WriteVector(Writer& w, const Vector3& v) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
}
Vector3 ReadVector(Reader& r) {
    // Each initialiser finishes before the next starts, so the reads happen in the order x, y, z.
    // As arguments of one function call they would have no fixed order.
    const float x = r.F32(), y = r.F32(), z = r.F32();
    return {x, y, z};
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Each frame is a flags byte, then only what the flags announce: a new time step, a long event
// count, the events, the presses. A frame with the same time step as the one before and no input
// is a single zero byte, which zlib packs very well.
void WriteFrames(Writer& w, const std::vector<ReplayFrame>& frames) {
    w.Varint(frames.size());
    // ReadFrames starts from the same value, so a run that holds this step throughout never stores
    // one. Changing it on one side alone would alter the speed of such runs.
    uint32_t delta = Bits(1.0f / 60.0f);
    // A tilt changes a little from frame to frame: kept as the change of its bits, mostly zeros.
    uint32_t accel[3] = {0, 0, 0};
    for (const ReplayFrame& f : frames) {
        // Time steps are compared as bits, not as floats, so that even the smallest difference is
        // stored and the run plays back with exactly the same steps.
        const uint32_t d = Bits(f.delta);
        const size_t count = f.events.size();
        // Up to 62 events fit in the flags byte itself. With 70 the field holds 63 and a varint 70
        // follows; with exactly 63 the varint is needed as well, since 63 is the marker.
        uint8_t flags = static_cast<uint8_t>(count < kCountMask ? count : kCountMask);
        if (d != delta) flags |= kNewDelta;
        if (!f.actions.empty()) flags |= kHasActions;
        w.Byte(flags);
        if (d != delta) w.U32(d);
        delta = d;
        if (count >= kCountMask) w.Varint(count);
        for (const InputEvent& e : f.events) {
            // The kind takes the low four bits and standIn the bit 0x10. The three bits above stay
            // zero, and ReadFrames refuses an event that sets them.
            w.Byte(static_cast<uint8_t>(static_cast<uint8_t>(e.kind) | (e.standIn ? 0x10 : 0)));
            switch (e.kind) {
                case InputEvent::Kind::TouchBegin:
                case InputEvent::Kind::TouchMove:
                case InputEvent::Kind::TouchEnd:
                    w.Varint(static_cast<uint64_t>(e.finger));
                    w.F32(e.position.x);
                    w.F32(e.position.y);
                    break;
                case InputEvent::Kind::KeyDown:
                case InputEvent::Kind::KeyUp:
                    w.Byte(static_cast<uint8_t>(e.key));
                    break;
                case InputEvent::Kind::Acceleration: {
                    const uint32_t now[3] = {Bits(e.acceleration.x), Bits(e.acceleration.y),
                                             Bits(e.acceleration.z)};
                    for (int i = 0; i < 3; ++i) {
                        // XOR with the reading before leaves zeros wherever the bits agree, and
                        // the same XOR restores the value exactly. The last reading carries over
                        // from frame to frame, so a reading can't be decoded without all those
                        // before it.
                        w.U32(now[i] ^ accel[i]);
                        accel[i] = now[i];
                    }
                    break;
                }
            }
        }
        if (!f.actions.empty()) {
            w.Varint(f.actions.size());
            for (const ReplayAction& a : f.actions) {
                w.Byte(static_cast<uint8_t>(a.kind));
                w.Text(a.target);
            }
        }
    }
}

// Mirrors WriteFrames and refuses values out of range as it meets them. On false, `error` is set
// and `frames` may hold the part read so far, so the caller must drop it.
bool ReadFrames(Reader& r, std::vector<ReplayFrame>& frames, std::string& error) {
    const uint64_t count = r.Varint();
    // Every frame takes at least its flags byte.
    if (!r.ok() || count > kMaxBody) return error = "its frames are damaged", false;
    frames.clear();
    frames.reserve(count);
    uint32_t delta = Bits(1.0f / 60.0f);
    uint32_t accel[3] = {0, 0, 0};
    for (uint64_t i = 0; i < count && r.ok(); ++i) {
        ReplayFrame f;
        const uint8_t flags = r.Byte();
        // Without the flag the step of the frame before stays in force.
        if (flags & kNewDelta) delta = r.U32();
        f.delta = FromBits(delta);
        // The bits can spell any float, so NaN and infinity are refused along with negative steps
        // and steps above ten seconds.
        if (!std::isfinite(f.delta) || f.delta < 0 || f.delta > 10)
            return error = "frame " + std::to_string(i) + " has a time step out of range", false;
        uint64_t events = flags & kCountMask;
        if (events == kCountMask) events = r.Varint();
        if (events > 4096) return error = "frame " + std::to_string(i) + " has too many events", false;
        for (uint64_t k = 0; k < events && r.ok(); ++k) {
            InputEvent e;
            const uint8_t kind = r.Byte();
            // Checked before the cast below, so that e.kind always names a kind the switch knows.
            if ((kind & 0x0f) > static_cast<uint8_t>(InputEvent::Kind::Acceleration) || (kind & 0xe0))
                return error = "frame " + std::to_string(i) + " has an input of an unknown kind", false;
            e.kind = static_cast<InputEvent::Kind>(kind & 0x0f);
            e.standIn = (kind & 0x10) != 0;
            switch (e.kind) {
                case InputEvent::Kind::TouchBegin:
                case InputEvent::Kind::TouchMove:
                case InputEvent::Kind::TouchEnd: {
                    const uint64_t finger = r.Varint();
                    // Checked while still 64 bits wide; after the cast to int a huge number could
                    // pass for a small one.
                    if (finger > 1000) return error = "a touch has a finger out of range", false;
                    e.finger = static_cast<int>(finger);
                    e.position.x = r.F32();
                    e.position.y = r.F32();
                    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y))
                        return error = "a touch lies outside the screen's numbers", false;
                    break;
                }
                case InputEvent::Kind::KeyDown:
                case InputEvent::Kind::KeyUp: {
                    const uint8_t key = r.Byte();
                    if (key > static_cast<uint8_t>(KeyCode::Escape)) return error = "a key is unknown", false;
                    e.key = static_cast<KeyCode>(key);
                    break;
                }
                case InputEvent::Kind::Acceleration:
                    // Undoes the XOR in WriteFrames; accel then holds this reading as the base for
                    // the next.
                    for (int c = 0; c < 3; ++c) accel[c] ^= r.U32();
                    e.acceleration = {FromBits(accel[0]), FromBits(accel[1]), FromBits(accel[2])};
                    if (!Finite(e.acceleration)) return error = "a tilt reading is not a number", false;
                    break;
            }
            f.events.push_back(e);
        }
        if (flags & kHasActions) {
            const uint64_t n = r.Varint();
            if (n > 4096) return error = "frame " + std::to_string(i) + " has too many presses", false;
            for (uint64_t k = 0; k < n && r.ok(); ++k) {
                ReplayAction a;
                const uint8_t kind = r.Byte();
                if (kind > static_cast<uint8_t>(ReplayAction::Kind::Event))
                    return error = "a press is of an unknown kind", false;
                a.kind = static_cast<ReplayAction::Kind>(kind);
                a.target = r.Text();
                f.actions.push_back(std::move(a));
            }
        }
        frames.push_back(std::move(f));
    }
    // A reader that ran dry leaves the loops early and ends up here. Bytes left over count as
    // damage too, as they mean that the count and the content disagree.
    if (!r.ok() || !r.done()) return error = "its frames are damaged", false;
    return true;
}

// Writes the state the run began from as a plain sequence without field tags: adding, dropping or
// moving a field changes the format, and ReadStart must follow.
void WriteStart(Writer& w, const ReplayStart& s) {
    w.Text(s.random);
    w.U64(s.effectsSeeds);
    w.F64(s.time);
    w.F64(s.realTime);
    w.F64(s.fixedTime);
    w.U64(static_cast<uint64_t>(s.frameCount));
    w.F32(s.timeScale);
    w.F32(s.fixedDeltaTime);
    w.F32(s.maximumDeltaTime);
    WriteVector(w, s.acceleration);
    WriteVector(w, s.sensorAcceleration);
    // Six booleans in one byte, bit 0 to bit 5; ReadStart tests the same bits.
    w.Byte(static_cast<uint8_t>((s.accelerationStandIn ? 1 : 0) | (s.sensorRead ? 2 : 0) |
                                (s.keyHeld[0] ? 4 : 0) | (s.keyHeld[1] ? 8 : 0) | (s.tiltSensor ? 16 : 0) |
                                (s.touchScreen ? 32 : 0)));
    w.Varint(s.touches.size());
    for (const Touch& t : s.touches) {
        w.Varint(static_cast<uint64_t>(t.fingerId));
        w.F32(t.position.x);
        w.F32(t.position.y);
        w.Byte(static_cast<uint8_t>(t.phase));
    }
    w.Varint(static_cast<uint64_t>(s.screenWidth));
    w.Varint(static_cast<uint64_t>(s.screenHeight));
    w.F32(s.screenDensity);
}

// Reads the fields in the order of WriteStart, then checks them. The test for damage comes before
// the range checks, so a section cut short is reported as such and not by the zeros its missing
// fields read as.
bool ReadStart(Reader& r, ReplayStart& s, std::string& error) {
    s.random = r.Text();
    s.effectsSeeds = r.U64();
    s.time = r.F64();
    s.realTime = r.F64();
    s.fixedTime = r.F64();
    s.frameCount = static_cast<int64_t>(r.U64());
    s.timeScale = r.F32();
    s.fixedDeltaTime = r.F32();
    s.maximumDeltaTime = r.F32();
    s.acceleration = ReadVector(r);
    s.sensorAcceleration = ReadVector(r);
    const uint8_t flags = r.Byte();
    s.accelerationStandIn = flags & 1;
    s.sensorRead = flags & 2;
    s.keyHeld[0] = flags & 4;
    s.keyHeld[1] = flags & 8;
    s.tiltSensor = flags & 16;
    s.touchScreen = flags & 32;
    const uint64_t touches = r.Varint();
    if (touches > 64) return error = "its start holds too many touches", false;
    for (uint64_t i = 0; i < touches && r.ok(); ++i) {
        Touch t;
        t.fingerId = static_cast<int>(r.Varint() & 0xffff);
        t.position.x = r.F32();
        t.position.y = r.F32();
        const uint8_t phase = r.Byte();
        if (phase > static_cast<uint8_t>(TouchPhase::Canceled)) return error = "a touch is damaged", false;
        t.phase = static_cast<TouchPhase>(phase);
        s.touches.push_back(t);
    }
    // Kept at 64 bits until the range check below has passed, then narrowed to int.
    const uint64_t width = r.Varint(), height = r.Varint();
    s.screenDensity = r.F32();
    if (!r.ok() || !r.done()) return error = "its start is damaged", false;
    // `!(x > 0)` rather than `x <= 0`, as a NaN fails every comparison and would slip through the
    // second form. The clock checks below are written the same way.
    if (width == 0 || height == 0 || width > 65536 || height > 65536 || !(s.screenDensity > 0) ||
        s.screenDensity > 16)
        return error = "its screen size is out of range", false;
    s.screenWidth = static_cast<int>(width);
    s.screenHeight = static_cast<int>(height);
    if (!std::isfinite(s.time) || !std::isfinite(s.realTime) || !std::isfinite(s.fixedTime) ||
        s.frameCount < 0 || !(s.timeScale >= 0 && s.timeScale <= 100) ||
        !(s.fixedDeltaTime > 0 && s.fixedDeltaTime <= 1) ||
        !(s.maximumDeltaTime > 0 && s.maximumDeltaTime <= 10) || !Finite(s.acceleration) ||
        !Finite(s.sensorAcceleration))
        return error = "its clocks are out of range", false;
    return true;
}

// The path: every number rounded to a whole count of its unit, kept as zigzagged varints in the way
// that keeps it smallest. A slide goes on much as it went: the place across the ice is kept as how
// far it strays from where the two points before would carry it. The height, the heading, the time,
// the stretch and the score are kept as their change from the point before; the tilt forward and to
// the side, which only wobble round the level, as they are.
constexpr int kPathNumbers = 9;  // ms, x, y, z, three angles, stretch, score
// What each number is multiplied by before rounding. Time is kept in milliseconds, places in
// hundredths; the second angle has 2 and so steps of half a degree, the other two whole degrees.
constexpr float kUnits[kPathNumbers] = {1000, 100, 100, 100, 1, 2, 1, 100, 1};  // a second, a unit, a degree
// How each number is kept: 0 as it is, 1 as the change from the point before, 2 as the change of
// that change. WritePath and ReadPath both go by this table, so an edit to it alters the format.
constexpr int kOrder[kPathNumbers] = {1, 2, 1, 2, 0, 1, 0, 1, 1};
// Times the largest unit, 1000, this gives 1e9, well inside kPathBound (about 1.1e12), so what the
// writer clamps is never refused by the reader for its size.
constexpr float kPathReach = 1.0e6f;  // farther than any level reaches, longer than any run
// Each number stays within this, so that no sum of changes can overflow.
constexpr int64_t kPathBound = int64_t{1} << 40;
constexpr uint64_t kMaxPathPoints = 1u << 20;

bool IsAngle(int i) {
    return i >= 4 && i <= 6;
}
// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3. Cast straight to unsigned, -1 would take ten bytes.
uint64_t Zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t Unzigzag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}
// A turn in the angle's units.
int64_t Turn(int i) {
    return std::llround(360.0f * kUnits[i]);
}
// An angle's difference the short way round.
int64_t Around(int64_t d, int i) {
    // The result lies from minus half a turn up to, but not including, plus half a turn. For the
    // second angle a turn is 720: going from 350 to 10 degrees is 20 - 700 = -680, which comes out
    // as 40, or 20 degrees forward. Adding `turn` lifts the negative remainder that C++ gives for
    // a negative d.
    const int64_t turn = Turn(i);
    return ((d % turn) + turn + turn / 2) % turn - turn / 2;
}

// Rounds a point to whole counts in the order of kUnits. Angles end up around zero, so 350 degrees
// in a unit of one degree becomes -10. The score is already whole and is copied without passing
// through a float, which could not hold every 32-bit value.
void PathNumbers(const ReplayPathPoint& p, int64_t (&out)[kPathNumbers]) {
    const float v[kPathNumbers - 1] = {std::max(p.time, 0.0f), p.position.x,    p.position.y,    p.position.z,
                                       p.eulerAngles.x,        p.eulerAngles.y, p.eulerAngles.z, p.stretch};
    for (int i = 0; i < kPathNumbers - 1; ++i)
        out[i] = std::llround(std::clamp(v[i], -kPathReach, kPathReach) * kUnits[i]);
    for (int i = 4; i <= 6; ++i) out[i] = Around(out[i], i);
    out[8] = p.score;
}

void WritePath(Writer& w, const std::vector<ReplayPathPoint>& path) {
    w.Varint(path.size());
    // All zero at the start, here and in ReadPath, so the first point is kept as its change from
    // zero.
    int64_t last[kPathNumbers] = {}, step[kPathNumbers] = {};
    for (const ReplayPathPoint& p : path) {
        int64_t now[kPathNumbers];
        PathNumbers(p, now);
        // Without this a point earlier than its predecessor would give a negative change, and
        // ReadPath would refuse the whole path. PathAt also relies on times in order for its
        // search.
        now[0] = std::max(now[0], last[0]);  // time runs forward
        for (int i = 0; i < kPathNumbers; ++i) {
            int64_t change = now[i] - last[i];
            if (IsAngle(i)) change = Around(change, i);
            // For order 2, places 0, 100, 200, 310 have the changes 0, 100, 100, 110 and are kept
            // as 0, 100, 0, 10: steady motion costs zeros.
            const int64_t kept = kOrder[i] == 0 ? now[i] : kOrder[i] == 1 ? change : change - step[i];
            w.Varint(Zigzag(kept));
            // The change and the rounded value are carried on, not the original floats. The reader
            // has just these, so rounding errors don't add up along the path.
            step[i] = change;
            last[i] = now[i];
        }
        w.Byte(p.flags);
    }
}

// Rebuilds the counts that WritePath rounded and turns them back into floats. On false, `path` may
// hold some of the points; DecodeReplay clears it.
bool ReadPath(Reader& r, std::vector<ReplayPathPoint>& path) {
    const uint64_t count = r.Varint();
    if (!r.ok() || count > kMaxPathPoints) return false;
    path.clear();
    path.reserve(count);
    int64_t last[kPathNumbers] = {}, step[kPathNumbers] = {};
    for (uint64_t k = 0; k < count && r.ok(); ++k) {
        for (int i = 0; i < kPathNumbers; ++i) {
            const int64_t kept = Unzigzag(r.Varint());
            // Bounded before the sum below: `last` and `now` stay within the same limit, so the
            // additions stay far from the ends of int64_t.
            if (kept > kPathBound || kept < -kPathBound) return false;
            int64_t now = kOrder[i] == 0 ? kept : last[i] + (kOrder[i] == 1 ? kept : step[i] + kept);
            if (IsAngle(i)) now = Around(now, i);
            if (now > kPathBound || now < -kPathBound || (i == 0 && now < last[0])) return false;
            if (i == 8 && (now > INT32_MAX || now < INT32_MIN)) return false;
            // Worked out afresh from the two values just as WritePath does, so that the next
            // prediction is the same on both sides.
            step[i] = IsAngle(i) ? Around(now - last[i], i) : now - last[i];
            last[i] = now;
        }
        ReplayPathPoint p;
        float v[kPathNumbers];
        for (int i = 0; i < kPathNumbers; ++i) v[i] = static_cast<float>(last[i]) / kUnits[i];
        p.time = v[0];
        p.position = {v[1], v[2], v[3]};
        // The counts run from minus half a turn to plus half; points are handed out with angles
        // from 0 up to 360, so -10 becomes 350.
        p.eulerAngles = {v[4] < 0 ? v[4] + 360 : v[4], v[5] < 0 ? v[5] + 360 : v[5],
                         v[6] < 0 ? v[6] + 360 : v[6]};
        p.stretch = v[7];
        p.score = static_cast<int32_t>(last[8]);
        p.flags = r.Byte();
        path.push_back(p);
    }
    return r.ok() && r.done();
}

}  // namespace

// The point at any time, blended between its two neighbours. `path` must be sorted by time. An
// empty path gives a default point, and times outside the path give its first or last point.
ReplayPathPoint PathAt(const std::vector<ReplayPathPoint>& path, float time) {
    if (path.empty()) return {};
    // Written as a negation so that a NaN time also ends here and never reaches the search.
    if (!(time > path.front().time)) return path.front();
    if (time >= path.back().time) return path.back();
    // The first point later than `time`; the one before it is at or before it.
    const auto next = std::upper_bound(path.begin(), path.end(), time,
                                       [](float t, const ReplayPathPoint& p) { return t < p.time; });
    // The two returns above ensure that `next` is neither the first point nor the end, so both
    // neighbours exist. Where several points share a time, this is the last of them.
    const ReplayPathPoint& a = *(next - 1);
    const ReplayPathPoint& b = *next;
    const float span = b.time - a.time;
    const float f = span > 0 ? (time - a.time) / span : 1.0f;
    // Starts as a copy of the earlier point, so score and flags hold their value until the next
    // point is reached; only the fields set below are blended. At 2.25 between points at 2 and 3,
    // f is 0.25.
    ReplayPathPoint p = a;
    p.time = time;
    p.position = Vector3::Lerp(a.position, b.position, f);
    const float from[3] = {a.eulerAngles.x, a.eulerAngles.y, a.eulerAngles.z};
    const float to[3] = {b.eulerAngles.x, b.eulerAngles.y, b.eulerAngles.z};
    float angle[3];
    // A plain blend from 350 to 10 degrees would swing back through 180, hence the angle
    // difference. The sum isn't wrapped, so callers shouldn't count on a result between 0 and 360.
    for (int i = 0; i < 3; ++i) angle[i] = from[i] + mathf::DeltaAngle(from[i], to[i]) * f;
    p.eulerAngles = {angle[0], angle[1], angle[2]};
    p.stretch = a.stretch + (b.stretch - a.stretch) * f;
    return p;
}

const char* GameVersion() {
    return ICEFLOE_VERSION;
}

namespace {
// The first match wins if a key occurs twice. A missing key gives an empty string, which callers
// can't tell from a value stored empty.
std::string Lookup(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return {};
}

void WritePairs(Writer& w, const std::vector<std::pair<std::string, std::string>>& pairs) {
    w.Varint(pairs.size());
    for (const auto& [key, value] : pairs) {
        w.Text(key);
        w.Text(value);
    }
}

bool ReadPairs(Reader& r, std::vector<std::pair<std::string, std::string>>& pairs) {
    const uint64_t n = r.Varint();
    // At most 1000 pairs are read. A section that holds more has bytes left over, so the check
    // below refuses it.
    for (uint64_t i = 0; i < n && r.ok() && i < 1000; ++i) {
        std::string key = r.Text();
        std::string value = r.Text();
        pairs.emplace_back(std::move(key), std::move(value));
    }
    return r.ok() && r.done();
}
}  // namespace

std::string Replay::Setting(const std::string& key) const {
    return Lookup(settings, key);
}

std::string Replay::Info(const std::string& key) const {
    return Lookup(info, key);
}

// Info and path are left out when empty, and the decoder manages without them. DecodeReplay takes
// sections in whatever order they come, so the order here isn't part of the format.
std::string EncodeReplay(const Replay& replay) {
    Writer body;
    Writer identity;
    identity.Text(replay.gameVersion);
    identity.Varint(static_cast<uint64_t>(replay.scene));
    identity.U64(replay.seed);
    identity.U64(replay.sceneFileHash);
    body.Section(kIdentity, identity);
    Writer settings;
    WritePairs(settings, replay.settings);
    body.Section(kSettings, settings);
    if (!replay.info.empty()) {
        Writer info;
        WritePairs(info, replay.info);
        body.Section(kInfo, info);
    }
    Writer start;
    WriteStart(start, replay.start);
    body.Section(kStart, start);
    Writer frames;
    WriteFrames(frames, replay.frames);
    body.Section(kFrames, frames);
    if (!replay.path.empty()) {
        Writer path;
        WritePath(path, replay.path);
        body.Section(kPath, path);
    }

    // compressBound gives the most room that packing can need, even for data that doesn't shrink.
    // compress2 then replaces packedSize with the size it used, and the string is cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(body.out.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(body.out.data()), static_cast<uLong>(body.out.size()),
              Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    Writer file;
    file.out.append(kMagic, 4);
    file.Byte(kFormat);
    // Size and check sum both describe the body before packing: the decoder needs the size to make
    // its buffer and can compare the sum only after unpacking.
    file.U32(static_cast<uint32_t>(body.out.size()));
    file.U32(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.out.data()), static_cast<uInt>(body.out.size()))));
    file.out += packed;
    return file.out;
}

// Returns the replay, or nothing with the reason in `error`, phrased to follow the name of the
// file or replay. On success `error` is left as it was.
std::optional<Replay> DecodeReplay(const std::string& bytes, std::string& error) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "it is not a replay";
        return std::nullopt;
    }
    // Must come before the header is read and before kHeader is subtracted from the size below,
    // where an unsigned result would wrap round.
    if (bytes.size() < kHeader) {
        error = "it is truncated";
        return std::nullopt;
    }
    Reader header(bytes.data() + 4, kHeader - 4);
    const uint8_t format = header.Byte();
    const uint32_t size = header.U32(), crc = header.U32();
    if (format != kFormat) {
        error = "it is in replay format " + std::to_string(format) + ", this game reads format " +
                std::to_string(kFormat);
        return std::nullopt;
    }
    // zlib packs at most about 1032 to 1: a larger claim is a forged length, not a run.
    if (size > kMaxBody || size / 1032 > bytes.size() - kHeader) {
        error = "it is damaged (it claims " + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::string body(size, '\0');
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = "it cannot be unpacked (out of memory)";
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + kHeader));
    stream.avail_in = static_cast<uInt>(bytes.size() - kHeader);
    stream.next_out = reinterpret_cast<Bytef*>(body.data());
    // The output is limited to the claimed size, so a stream that holds more than the header says
    // can't write past the buffer; it fails to reach its end instead.
    stream.avail_out = static_cast<uInt>(body.size());
    // Everything is there at once, so one call suffices. Z_STREAM_END means that the stream was
    // complete and fitted.
    const int z = inflate(&stream, Z_FINISH);
    // The counts are copied out first so that inflateEnd can run once, ahead of all the returns
    // below.
    const uLong unpacked = stream.total_out;
    const uInt left = stream.avail_in;
    inflateEnd(&stream);
    if (z == Z_STREAM_END && unpacked == size && left > 0) {
        error = "it has bytes after its end";
        return std::nullopt;
    }
    if (z != Z_STREAM_END || unpacked != size) {
        // Every byte read and the stream still wanting more: the file was cut short.
        error = z == Z_BUF_ERROR && left == 0 ? "it is truncated" : "it is damaged";
        return std::nullopt;
    }
    if (crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())) != crc) {
        error = "it is damaged (its check sum differs)";
        return std::nullopt;
    }

    Replay replay;
    bool identity = false, start = false, frames = false;
    Reader r(body.data(), body.size());
    while (!r.done() && r.ok()) {
        const uint8_t tag = r.Byte();
        const uint64_t length = r.Varint();
        // Moves `r` past the whole section whatever its reader does, and keeps that reader from
        // straying into the next one.
        Reader section = r.Sub(length);
        // When the length runs past the body, Sub gives an empty reader that still says ok(), so
        // the parent has to be asked before the switch.
        if (!r.ok()) break;
        switch (tag) {
            case kIdentity: {
                replay.gameVersion = section.Text();
                const uint64_t scene = section.Varint();
                replay.seed = section.U64();
                replay.sceneFileHash = section.U64();
                // Only a section that ends too early is refused; bytes after the hash are ignored,
                // unlike in the sections whose readers also ask for done().
                if (!section.ok() || scene > 1000) {
                    error = "its identity is damaged";
                    return std::nullopt;
                }
                replay.scene = static_cast<int>(scene);
                identity = true;
                break;
            }
            case kSettings:
            case kInfo:
                // Neither of these sets a flag, so a replay without settings or info still
                // decodes, with the lists empty.
                if (!ReadPairs(section, tag == kSettings ? replay.settings : replay.info)) {
                    error = "its notes are damaged";
                    return std::nullopt;
                }
                break;
            case kStart:
                if (!ReadStart(section, replay.start, error)) return std::nullopt;
                start = true;
                break;
            case kFrames:
                if (!ReadFrames(section, replay.frames, error)) return std::nullopt;
                frames = true;
                break;
            case kPath:
                // Only for showing the run beside another: a damaged path loses that, not the run.
                if (!ReadPath(section, replay.path)) replay.path.clear();
                break;
            default:
                break;  // a later addition this game does not need to play the run
        }
    }
    if (!r.ok()) {
        error = "it is damaged";
        return std::nullopt;
    }
    // A file can be intact and still not hold what playing the run takes: each of these three must
    // have been read at least once.
    if (!identity || !start || !frames) {
        error = "it lacks part of the run";
        return std::nullopt;
    }
    return replay;
}

}  // namespace engine
