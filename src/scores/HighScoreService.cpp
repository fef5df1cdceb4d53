/*
 * Takes the player's name and e-mail at the end of a level, stores the score and shows the level's
 * scoreboard. SaveHighScore checks the form, writes the row and its replay, and asks whether the
 * data folder is kept. The answer reaches Stored directly or, when it comes later, through the
 * WaitUntilKept sequence, with waiting_ blocking further presses meanwhile. Stored either takes
 * the row back or hides the form and calls LoadScoreBoard. CheckNull and CheckEmailValid only set
 * the save button's label.
 */
#include "scores/HighScoreService.h"

// Must stand before the include: it makes the plain pcre2_ names mean the 8-bit library, which
// reads UTF-8 bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <charconv>
#include <exception>
#include <memory>

#include "core/SettingsKeys.h"
#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "scores/ReplayStore.h"
#include "scores/SQLiteHelper.h"
#include "scores/ScoreBoard.h"
#include "scores/ScoreQueries.h"

namespace icefloe {

using engine::Settings;

namespace {

// Nothing means that the reference has no object, an empty string that the object shows no text.
// isEmpty treats both alike, but the comparison in LoadScoreBoard does not.
std::optional<std::string> TextOf(const engine::Ref<engine::Text>& text) {
    if (const engine::Text* t = text.get()) return t->text();
    return std::nullopt;
}

engine::InputField* FieldOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::InputField>() : nullptr;
}

std::optional<std::string> FieldTextOf(const engine::Ref<engine::GameObject>& object) {
    if (const engine::InputField* f = FieldOf(object)) return f->text();
    return std::nullopt;
}

// "^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$" with \w written out as letters, combining marks, decimal
// digits and connector punctuation, and "$" meaning the end of the text only.
constexpr const char* kEmailPattern =
    "^([\\p{L}\\p{M}\\p{Nd}\\p{Pc}\\.\\-]+)@([\\p{L}\\p{M}\\p{Nd}\\p{Pc}\\-]+)"
    "((\\.([\\p{L}\\p{M}\\p{Nd}\\p{Pc}]){2,3})+)$";

struct CodeDeleter {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};

// Compiled at the first call and kept. A failure is logged once and leaves null, after which
// isValidEmail refuses every address.
const pcre2_code* EmailExpression() {
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kEmailPattern), PCRE2_ZERO_TERMINATED,
                                      PCRE2_UTF | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
        if (!c)
            engine::Log::Error("The e-mail expression does not compile (PCRE2 error " +
                               std::to_string(error) + ")");
        return std::unique_ptr<pcre2_code, CodeDeleter>(c);
    }();
    return code.get();
}

constexpr const char* kEnterYourData = "Enter your data";
constexpr const char* kEnterYourName = "Enter your name";
constexpr const char* kEnterYourEmail = "Enter your email";
constexpr const char* kInvalidEmail = "Invalid email";
constexpr const char* kSave = "Save";
constexpr const char* kNotSaved = "The score could not be saved";
constexpr const char* kSaving = "Saving...";

int ActiveLevel() {
    return engine::Scenes::ActiveIndex();
}

}  // namespace

bool HighScoreService::isEmpty(const std::optional<std::string>& param) {
    return !param || param->empty();
}

bool HighScoreService::isValidEmail(const std::optional<std::string>& email) {
    if (!email) return false;
    const pcre2_code* code = EmailExpression();
    if (!code) return false;
    const std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(
        pcre2_match_data_create_from_pattern(code, nullptr));
    if (!match) return false;
    // Negative results (no match, invalid UTF-8, a limit reached) all mean "not valid".
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(email->data()), email->size(), 0, 0, match.get(),
                       nullptr) >= 0;
}

// Reads a whole number that fills the text, apart from spaces and tabs around it and one leading
// plus: " +12 " gives 12 and "-3" gives -3. "12a", "+-3", an empty text and a number too large for
// an int give nothing.
std::optional<int> HighScoreService::ParseScore(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string_view s = *text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    const bool plus = !s.empty() && s.front() == '+';
    // std::from_chars takes a minus but no plus, so the plus is removed by hand.
    if (plus) s.remove_prefix(1);
    if (s.empty() || s.front() == '+' || (plus && s.front() == '-')) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

void HighScoreService::SetLabel(const std::string& label) {
    if (engine::Text* t = SaveBtnTxt.get()) t->SetText(label);
}

void HighScoreService::Start() {
    engine::InputField* name = FieldOf(NameInput);
    engine::InputField* email = FieldOf(EmailInput);
    // All three settings must exist and the flag must be 1; otherwise both fields are emptied,
    // even if a name is stored.
    const bool remembered = settings::Name.Has() && settings::Email.Has() && settings::RememberUser.Has() &&
                            settings::RememberUser.Get() == 1;
    if (name) name->SetText(remembered ? settings::Name.Get() : std::string());
    if (email) email->SetText(remembered ? settings::Email.Get() : std::string());
    // With RememberEmail at 0 the e-mail input is hidden, and SaveHighScore then asks for no
    // address.
    if (engine::GameObject* o = EmailInput.get()) o->SetActive(settings::RememberEmail.Get() != 0);
}

// A value counts as missing only if both the Text and the input field are empty. The name is asked
// for first, and the e-mail only when RememberEmail is 1.
void HighScoreService::CheckNull() {
    if (isEmpty(TextOf(NameTxt)) && isEmpty(FieldTextOf(NameInput)))
        SetLabel(kEnterYourName);
    else if (isEmpty(TextOf(EmailTxt)) && isEmpty(FieldTextOf(EmailInput)) &&
             settings::RememberEmail.Get() == 1)
        SetLabel(kEnterYourEmail);
    else
        SetLabel(kSave);
}

// One valid address, in the Text or in the field, is enough.
void HighScoreService::CheckEmailValid() {
    if (!isValidEmail(TextOf(EmailTxt)) && !isValidEmail(FieldTextOf(EmailInput)) &&
        settings::RememberEmail.Get() == 1)
        SetLabel(kInvalidEmail);
    else
        SetLabel(kSave);
}

void HighScoreService::SaveHighScore() {
    // The last press is still waiting to hear whether its row is kept.
    if (waiting_) return;
    // A replay's score is the recorded player's, kept already.
    if (engine::Engine::Current().sceneIsReplay()) return;
    const std::string name = TextOf(NameTxt).value_or("");
    const std::string email = TextOf(EmailTxt).value_or("");
    // Remembered before the checks, so a refused press keeps what was typed too.
    settings::Name.Set(name);
    Settings::Save();
    settings::Email.Set(email);
    Settings::Save();

    if (isEmpty(name)) {
        SetLabel(kEnterYourData);
        return;
    }
    const int rememberEmail = settings::RememberEmail.Get();
    // At 0 any e-mail is accepted, even an empty one; at 1 it must be valid. In all other cases
    // the press ends here, with nothing stored and the label unchanged.
    if (!(rememberEmail == 0 || (rememberEmail == 1 && !isEmpty(email) && isValidEmail(email)))) return;

    const auto parsed = ParseScore(TextOf(ScoreTxt));
    if (!parsed) {
        engine::Log::Error("The score was not saved: the final score is not a whole number");
        SetLabel(kNotSaved);
        return;
    }
    score = *parsed;
    ScoreQueries::StoredResult stored;
    try {
        // The result carries the new row's id, which the replay is filed under and which a failed
        // keep needs to remove both.
        stored = ScoreQueries::StoreResult(SQLiteHelper::Shared(), ActiveLevel(), name, email, score);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The score was not saved: ") + e.what());
        // The form stays up, so the player can try again.
        SetLabel(kNotSaved);
        return;
    }
    // Written before the platform is asked to keep the data folder, so that one copy keeps both.
    ReplayStore::KeepRun(SQLiteHelper::Shared(), ActiveLevel(),
                         PlayerInfo(static_cast<int32_t>(stored.id), name, email, score));
    // The row counts as saved only once the platform has kept it (a web page copies its data folder
    // to the browser's storage after the frame).
    auto answer = engine::DataFolder::AskKept();
    if (answer->known()) {
        Stored(*answer->kept, stored);
        return;
    }
    // Set before the sequence starts, because the sequence is what clears it.
    waiting_ = true;
    SetLabel(kSaving);
    StartSequence(WaitUntilKept(std::move(answer), std::move(stored)));
}

// Both parameters are taken by value, so they live in the sequence's frame. References would point
// at SaveHighScore's locals, which are gone by the time the wait ends.
engine::Sequence HighScoreService::WaitUntilKept(std::shared_ptr<const engine::KeptAnswer> answer,
                                                 ScoreQueries::StoredResult stored) {
    // The frame holds the answer; the condition only looks at it.
    const engine::KeptAnswer* pending = answer.get();
    co_await engine::WaitUntil{[pending] { return pending->known(); }};
    // Cleared before Stored runs, so that after a failure the form accepts another press.
    waiting_ = false;
    Stored(*answer->kept, stored);
}

void HighScoreService::Stored(bool kept, const ScoreQueries::StoredResult& stored) {
    if (!kept) {
        engine::Log::Error("The score was not saved: the data folder could not be kept");
        // The row goes again, so that the scores in play are the kept ones and the next press stores
        // the row once.
        try {
            ScoreQueries::TakeBack(SQLiteHelper::Shared(), ActiveLevel(), stored);
            // Comes after TakeBack: if that throws, the row may still be there, and its replay is
            // left alone as well.
            ReplayStore::Forget(ActiveLevel(), stored.id);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("The unsaved score could not be taken back: ") + e.what());
        }
        SetLabel(kNotSaved);
        return;
    }
    // Hidden only on success; after a failure the form stays up with its label.
    if (engine::GameObject* panel = PlayerInfoPanel.get()) panel->SetActive(false);
    LoadScoreBoard();
}

void HighScoreService::LoadScoreBoard() {
    const auto parsed = ParseScore(TextOf(ScoreTxt));
    if (!parsed) {
        engine::Log::Error("The scoreboard was not shown: the final score is not a whole number");
        return;
    }
    score = *parsed;
    // Shown before the rows are read, so after a failed read the view is open without new rows.
    if (engine::GameObject* view = ScoreboardView.get()) view->SetActive(true);
    try {
        const auto rows = ScoreQueries::TopFive(SQLiteHelper::Shared(), ActiveLevel());
        playerInfos.insert(playerInfos.end(), rows.begin(), rows.end());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The scoreboard could not be read: ") + e.what());
        return;
    }
    if (!ScorePrefab) return;
    // Read once before the loop, as the rows are compared with the same four texts.
    const auto name = TextOf(NameTxt), email = TextOf(EmailTxt);
    const auto fieldName = FieldTextOf(NameInput), fieldEmail = FieldTextOf(EmailInput);
    int rank = 1;
    for (const PlayerInfo& info : playerInfos) {
        engine::GameObject* row = engine::Instantiate(*ScorePrefab, ScoreParent.get());
        if (auto* board = row->GetComponent<ScoreBoard>()) {
            board->SetScore(RankText(rank), info.player_name, std::to_string(info.score));
            board->OfferReplay(ActiveLevel(), info);
        }
        row->transform().SetLocalScale(engine::Vector3::one());
        // A row is the player's own if the score matches and name and e-mail both match one
        // source, the Texts or the fields; a name from one and an e-mail from the other do not
        // count. If Ann scored 300 twice with the same e-mail, both rows are highlighted.
        const bool own =
            info.score == score && ((name == info.player_name && email == info.player_email) ||
                                    (fieldName == info.player_name && fieldEmail == info.player_email));
        if (own) {
            auto& image = row->AddComponent<engine::Image>();
            // Channels above 1 saturate: the picture shows in its own colours, fully opaque.
            image.SetColor({255, 255, 255, 106});
            image.SetSprite(highlightRow);
        }
        ++rank;
    }
}

}  // namespace icefloe
