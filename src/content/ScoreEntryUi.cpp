/*
 * Builds the score row templates and the score entry form with its top-five board. Each template
 * function registers a build function under a resource path the first time it is asked for and
 * hands out the stored prefab afterwards. BuildScoreEntry creates the form and the hidden board
 * under one root, puts the HighScoreService on that root, routes the fields' and the Save button's
 * events to it, and finally gives it pointers to the objects it works on. Most elements get a
 * normal place first and then a second one for the compact canvas.
 */
#include "content/Pictures.h"
#include "content/Replays.h"
#include "content/ScoreUi.h"
#include "content/Ui.h"
#include "core/Names.h"
#include "scores/HighScoreService.h"
#include "scores/ScoreBoard.h"
#include "scores/ScoreData.h"

namespace content {

using engine::Color;
using engine::GameObject;
using icefloe::HighScoreService;

namespace {
// Looks the path up before registering, so a second call with the same path ignores its build
// function and returns the prefab already there. Callers keep the address of the result, as
// BuildScoreEntry does in ScorePrefab.
const engine::Prefab& Template(const std::string& path, std::function<void(GameObject&)> build) {
    if (const engine::Prefab* p = engine::Resources::Load(path)) return *p;
    return engine::Resources::Register(path, std::move(build));
}
}  // namespace

// A text of a row that runs from `left` units after the row's left edge to `right` units before its
// right edge, so that the row can be as wide as its board.
engine::Text& RowText(GameObject& row, const std::string& name, float left, float right, float fontSize,
                      engine::TextAlignment alignment) {
    auto& text = ui::MakeText(row, name, "", {}, fontSize);
    auto& rt = *text.GetComponent<engine::RectTransform>();
    // With the anchors at both edges of the row, sizeDelta.x is added to the row's width, hence
    // the minus sign below, and the centre moves by half the difference of the margins. For the
    // name, with left 90 and right 460 in a 700 wide row, the width is 700 - 550 = 150 and the
    // centre 350 - 185 = 165, so it runs from 90 to 240, which is 460 before the right edge.
    rt.anchorMin = {0, 0.5f};
    rt.anchorMax = {1, 0.5f};
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = {-(left + right), 56};
    rt.anchoredPosition = {(left - right) * 0.5f, 0};
    text.alignment = alignment;
    text.overflow = engine::TextOverflow::Ellipsis;
    return text;
}

const engine::Prefab& ScoreRowTemplate() {
    return Template("Prefabs/UI/ScoreRow", [](GameObject& row) {
        row.SetLayer(5);
        // A control's height (a finger's on a phone), for the row's Watch and Export.
        row.AddComponent<engine::RectTransform>().sizeDelta = {700, engine::FingerUnits};
        auto& board = row.AddComponent<icefloe::ScoreBoard>();
        using engine::TextAlignment;
        // From the right: Export, Watch, the score; the name takes what is left.
        constexpr float kControl = 150, kGap = 8, kScore = 130;
        board.Rank = &RowText(row, "Rank", 16, 0, 40, TextAlignment::Left).gameObject();
        auto& rank = *board.Rank->GetComponent<engine::RectTransform>();
        // The rank does not stretch: both anchors now lie on the left edge, which makes sizeDelta
        // the real size. Centred at 51 and 70 wide, it runs from 16 to 86, just short of the name
        // at 90.
        rank.anchorMax = {0, 0.5f};
        rank.sizeDelta = {70, 56};
        rank.anchoredPosition = {16 + 35, 0};
        // The room kept for both controls and their gaps, plus 4: 2 * 150 + 2 * 8 + 4 = 320. It is
        // kept even while the controls are hidden, so the scores stay in one column.
        const float scoreRight = 2 * kControl + 2 * kGap + 4;
        board.Name =
            &RowText(row, "Name", 90, scoreRight + kScore + 10, 40, TextAlignment::Left).gameObject();
        board.Score = &RowText(row, "Score", 0, scoreRight, 40, TextAlignment::Right).gameObject();
        auto& score = *board.Score->GetComponent<engine::RectTransform>();
        // Fixed to the right edge in the same way as the rank is to the left. Its centre is 320 +
        // 65 = 385 before the edge, so it covers 450 to 320 and leaves 10 units to the name, which
        // ends at 460.
        score.anchorMin = {1, 0.5f};
        score.sizeDelta = {kScore, 56};
        score.anchoredPosition = {-scoreRight - kScore / 2, 0};
        // Makes one of the two controls, `right` units in from the row's right edge. The press
        // looks up the row's ScoreBoard when it happens, so it acts on the level and row number
        // held at that moment, not on those at build time.
        auto control = [&row](const std::string& name, const std::string& label, float right,
                              std::function<void(const icefloe::ScoreBoard&)> press) -> GameObject& {
            auto& button = ui::MakeButton(
                row, name, label, {{1, 0.5f}, {-right, 0}, {kControl, engine::FingerUnits}}, [&row, press] {
                    if (auto* b = row.GetComponent<icefloe::ScoreBoard>()) press(*b);
                });
            // Relies on MakeButton naming the label after the button, such as ExportBtnTxt; the
            // result is used without a check, so the two names must stay in step.
            button.transform().Find(name + "Txt")->gameObject().GetComponent<engine::Text>()->fontSize = 38;
            // Inactive from the start: a row offers no Export or Watch until the button is
            // activated through the board's pointer to it.
            button.gameObject().SetActive(false);
            return button.gameObject();
        };
        board.Export = &control("ExportBtn", "Export", 0,
                                [](const icefloe::ScoreBoard& b) { ExportKeptRun(b.level, b.row); });
        board.Watch = &control("WatchBtn", "Watch", kControl + kGap,
                               [](const icefloe::ScoreBoard& b) { WatchKeptRun(b.level, b.row); });
    });
}

namespace {
// Shared by the plain row and the administrator's row, so that a heading made from the first
// stands over the columns of the second.
void BuildScoreDataRow(GameObject& row) {
    row.SetLayer(5);
    row.AddComponent<engine::RectTransform>().sizeDelta = {1500, 60};
    auto& data = row.AddComponent<icefloe::ScoreData>();
    using engine::TextAlignment;
    data.Name = &ui::MakeText(row, "Name", "", {{0, 0.5f}, {40, 0}, {520, 56}}, 36).gameObject();
    data.Email = &ui::MakeText(row, "Email", "", {{0.5f, 0.5f}, {80, 0}, {680, 56}}, 36).gameObject();
    data.Score = &ui::MakeText(row, "Score", "", {{1, 0.5f}, {-40, 0}, {180, 56}}, 36).gameObject();
    // The compact list is 1300 units wide.
    ui::Compact(*data.Name, {{0, 0.5f}, {30, 0}, {420, 56}});
    // Placed from the left edge here, not from the centre: it runs from 470 to 1030, 20 units
    // after the name's end at 450 and 60 before the score's start at 1090.
    ui::Compact(*data.Email, {{0, 0.5f}, {470, 0}, {560, 56}});
    ui::Compact(*data.Score, {{1, 0.5f}, {-30, 0}, {180, 56}});
    for (GameObject* o : {data.Name.get(), data.Email.get(), data.Score.get()}) {
        auto* text = o->GetComponent<engine::Text>();
        text->overflow = engine::TextOverflow::Ellipsis;
        // Scores line up at their right end, so that digits of equal worth stand under each other.
        text->alignment = o == data.Score.get() ? TextAlignment::Right : TextAlignment::Left;
    }
}
}  // namespace

const engine::Prefab& ScoreDataRowTemplate() {
    return Template("Prefabs/UI/ScoreDataRow", BuildScoreDataRow);
}

const engine::Prefab& AdminRowTemplate() {
    return Template("Prefabs/UI/AdminRow", [](GameObject& row) {
        BuildScoreDataRow(row);
        // A finger's height on a small screen, as every control there.
        ui::Compact(row, {{0.5f, 0.5f}, {0, 0}, {1500, engine::FingerUnits}});
        // The keys and the gamepad walk the list row by row; the list keeps the row they are on in view.
        row.AddComponent<engine::Selectable>();
    });
}

ScoreEntry BuildScoreEntry(GameObject& parent) {
    ScoreEntry entry;
    GameObject& root = GameObject::Create("ScoreEntry", &parent);
    root.SetLayer(5);
    root.AddComponent<engine::RectTransform>().Stretch();
    // On the root and not on the form, so hiding the form or the board leaves the service's own
    // object active. The listeners below hold it by reference, which works because they belong to
    // children of the same root.
    auto& service = root.AddComponent<HighScoreService>();
    entry.service = &service;

    namespace palette = ui::palette;
    // On a compact canvas the form and the board take the left of the band below the title.
    const ui::Place compactCard{{0.5f, 0.5f}, {-270, ui::CompactBandY}, {800, ui::CompactBandHeight}};
    GameObject& form =
        ui::MakePanel(root, "PlayerInfoPanel", {{0.5f, 0.5f}, {-230, -20}, {920, 620}}, palette::CardDeep);
    ui::Compact(form, compactCard);
    auto& scoreTitle = ui::MakeText(form, "ScoreTitle", "Your score", {{0.5f, 1}, {0, -20}, {800, 70}}, 48,
                                    palette::SoftText);
    ui::Compact(scoreTitle.gameObject(), {{0.5f, 1}, {0, -14}, {700, 60}});
    engine::Text& scoreTxt =
        ui::MakeText(form, icefloe::names::ScoreTxt, "0", {{0.5f, 1}, {0, -90}, {800, 110}}, 100);
    scoreTxt.bold = true;
    ui::Compact(scoreTxt, {{0.5f, 1}, {0, -72}, {700, 100}}, 88);
    // The length limits of both fields come from the service, so a change there reaches the form
    // too.
    engine::InputField& name =
        ui::MakeInputField(form, icefloe::names::NameInput, "Your name", {{0.5f, 0.5f}, {0, 30}, {780, 100}},
                           HighScoreService::NameLimit);
    ui::Compact(name.gameObject(), {{0.5f, 0.5f}, {0, 36}, {700, 100}});
    engine::InputField& email =
        ui::MakeInputField(form, icefloe::names::EmailInput, "Your e-mail",
                           {{0.5f, 0.5f}, {0, -90}, {780, 100}}, HighScoreService::EmailLimit);
    ui::Compact(email.gameObject(), {{0.5f, 0.5f}, {0, -88}, {700, 100}});
    email.contentType = engine::ContentType::EmailAddress;
    engine::Button& save =
        ui::MakeButton(form, icefloe::names::SaveBtn, "Save", {{0.5f, 0}, {0, 30}, {460, 110}},
                       [&service] { service.SaveHighScore(); });
    ui::Compact(save.gameObject(), {{0.5f, 0}, {0, 20}, {400, 100}});
    save.gameObject().AddComponent<engine::MainAction>();
    // The text passed in is ignored; it is the service that does the checking. An address is
    // incomplete while it is being typed, so typing runs only CheckNull, and CheckEmailValid waits
    // until the editing of the e-mail ends.
    name.onValueChanged.AddListener([&service](const std::string&) { service.CheckNull(); });
    name.onEndEdit.AddListener([&service](const std::string&) { service.CheckNull(); });
    email.onValueChanged.AddListener([&service](const std::string&) { service.CheckNull(); });
    email.onEndEdit.AddListener([&service](const std::string&) { service.CheckEmailValid(); });

    // Five rows a control high under the title; on a compact canvas from below the screen's title to
    // near the bottom edge, and wider than the form, up to the column of the stars.
    GameObject& board = ui::MakePanel(root, icefloe::names::ScoreboardView,
                                      {{0.5f, 0.5f}, {-230, -10}, {920, 660}}, palette::CardDeep);
    ui::Compact(board, {{0.5f, 0.5f}, {-290, -61}, {820, 578}});
    auto& boardTitle = ui::MakeText(board, "BoardTitle", "Best scores", {{0.5f, 1}, {0, -20}, {800, 70}}, 52);
    boardTitle.bold = true;
    ui::Compact(boardTitle, {{0.5f, 1}, {0, -4}, {700, 52}}, 44);
    // The height holds five rows and the four gaps between them: 516 - 4 * 4 = 500, or 100 a row.
    // Changing the spacing or the number of rows means changing it here and in the compact place.
    GameObject& rows =
        ui::MakePanel(board, "ScoreParent", {{0.5f, 1}, {0, -104}, {880, 516}}, Color::clear());
    ui::Compact(rows, {{0.5f, 1}, {0, -58}, {790, 516}});
    // The panel is only a transparent container, so it must not catch presses itself.
    rows.GetComponent<engine::Image>()->raycastTarget = false;
    auto& layout = rows.AddComponent<engine::LayoutGroup>();
    layout.spacing = 4;
    layout.padding = 0;
    layout.expandChildren = true;
    board.SetActive(false);

    // These pointers have to be set before the first event reaches the service; nothing above
    // changes a field's text, so no listener runs before this point.
    service.PlayerInfoPanel = &form;
    service.NameInput = &name.gameObject();
    service.NameTxt = name.textComponent;
    service.EmailInput = &email.gameObject();
    service.EmailTxt = email.textComponent;
    service.ScoreTxt = &scoreTxt;
    // The label is found by a literal name, which has to match names::SaveBtn followed by Txt.
    service.SaveBtnTxt =
        save.gameObject().transform().Find("SaveBtnTxt")->gameObject().GetComponent<engine::Text>();
    service.ScoreboardView = &board;
    service.ScorePrefab = &ScoreRowTemplate();
    service.ScoreParent = &rows;
    service.highlightRow = sprites::HighlightRow;

    // Plain pointers into the tree under `parent`: they are valid only as long as those objects
    // exist, and the caller must not delete them.
    entry.playerInfoPanel = &form;
    entry.scoreboardView = &board;
    entry.scoreTxt = &scoreTxt;
    return entry;
}

}  // namespace content
