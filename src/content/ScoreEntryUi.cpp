#include "content/ScoreUi.h"
#include "content/Ui.h"
#include "scores/HighScoreService.h"
#include "scores/ScoreBoard.h"
#include "scores/ScoreData.h"

namespace content {

using engine::Color;
using engine::GameObject;
using icefloe::HighScoreService;

namespace {
const engine::Prefab& Template(const std::string& path, std::function<void(GameObject&)> build) {
    if (const engine::Prefab* p = engine::Resources::Load(path)) return *p;
    return engine::Resources::Register(path, std::move(build));
}
}  // namespace

const engine::Prefab& ScoreRowTemplate() {
    return Template("Prefabs/UI/ScoreRow", [](GameObject& row) {
        row.SetLayer(5);
        row.AddComponent<engine::RectTransform>().sizeDelta = {340, 64};
        auto& board = row.AddComponent<icefloe::ScoreBoard>();
        board.Rank = &ui::MakeText(row, "Rank", "", {{0, 0.5f}, {10, 0}, {70, 60}}, 34).gameObject();
        board.Name = &ui::MakeText(row, "Name", "", {{0.5f, 0.5f}, {-10, 0}, {180, 60}}, 34).gameObject();
        board.Score = &ui::MakeText(row, "Score", "", {{1, 0.5f}, {-10, 0}, {70, 60}}, 34).gameObject();
    });
}

const engine::Prefab& ScoreDataRowTemplate() {
    return Template("Prefabs/UI/ScoreDataRow", [](GameObject& row) {
        row.SetLayer(5);
        row.AddComponent<engine::RectTransform>().sizeDelta = {1500, 56};
        auto& data = row.AddComponent<icefloe::ScoreData>();
        data.Name = &ui::MakeText(row, "Name", "", {{0, 0.5f}, {20, 0}, {560, 52}}, 32).gameObject();
        data.Email = &ui::MakeText(row, "Email", "", {{0.5f, 0.5f}, {60, 0}, {700, 52}}, 32).gameObject();
        data.Score = &ui::MakeText(row, "Score", "", {{1, 0.5f}, {-20, 0}, {160, 52}}, 32).gameObject();
    });
}

ScoreEntry BuildScoreEntry(GameObject& parent) {
    ScoreEntry entry;
    GameObject& root = GameObject::Create("ScoreEntry", &parent);
    root.SetLayer(5);
    root.AddComponent<engine::RectTransform>().Stretch();
    auto& service = root.AddComponent<HighScoreService>();
    entry.service = &service;

    GameObject& form = ui::MakePanel(root, "PlayerInfoPanel", {{0.5f, 0.5f}, {0, -80}, {900, 560}},
                                     Color{0.05f, 0.2f, 0.4f, 0.9f});
    ui::MakeText(form, "ScoreTitle", "Your score", {{0.5f, 1}, {0, -20}, {800, 70}}, 48);
    engine::Text& scoreTxt = ui::MakeText(form, "ScoreTxt", "0", {{0.5f, 1}, {0, -95}, {800, 100}}, 90);
    engine::InputField& name = ui::MakeInputField(
        form, "NameInput", "Your name", {{0.5f, 0.5f}, {0, -10}, {760, 90}}, HighScoreService::NameLimit);
    engine::InputField& email =
        ui::MakeInputField(form, "EmailInput", "Your e-mail", {{0.5f, 0.5f}, {0, -115}, {760, 90}},
                           HighScoreService::EmailLimit);
    email.contentType = engine::ContentType::EmailAddress;
    engine::Button& save = ui::MakeButton(form, "SaveBtn", "Save", {{0.5f, 0}, {0, 25}, {420, 100}},
                                          [&service] { service.SaveHighScore(); });
    name.onValueChanged.AddListener([&service](const std::string&) { service.CheckNull(); });
    name.onEndEdit.AddListener([&service](const std::string&) { service.CheckNull(); });
    email.onValueChanged.AddListener([&service](const std::string&) { service.CheckNull(); });
    email.onEndEdit.AddListener([&service](const std::string&) { service.CheckEmailValid(); });

    GameObject& board = ui::MakePanel(root, "ScoreboardView", {{0.5f, 0.5f}, {0, -80}, {900, 560}},
                                      Color{0.05f, 0.2f, 0.4f, 0.9f});
    ui::MakeText(board, "BoardTitle", "Best scores", {{0.5f, 1}, {0, -20}, {800, 70}}, 48);
    GameObject& rows =
        ui::MakePanel(board, "ScoreParent", {{0.5f, 1}, {0, -100}, {700, 440}}, Color::clear());
    rows.AddComponent<engine::LayoutGroup>().spacing = 8;
    board.SetActive(false);

    service.PlayerInfoPanel = &form;
    service.NameInput = &name.gameObject();
    service.NameTxt = name.textComponent;
    service.EmailInput = &email.gameObject();
    service.EmailTxt = email.textComponent;
    service.ScoreTxt = &scoreTxt;
    service.SaveBtnTxt =
        save.gameObject().transform().Find("SaveBtnTxt")->gameObject().GetComponent<engine::Text>();
    service.ScoreboardView = &board;
    service.ScorePrefab = &ScoreRowTemplate();
    service.ScoreParent = &rows;
    service.highlightRow = HighlightRowSprite;

    entry.playerInfoPanel = &form;
    entry.scoreboardView = &board;
    entry.scoreTxt = &scoreTxt;
    return entry;
}

}  // namespace content
