#include <memory>
#include <vector>

#include "content/Game.h"
#include "content/ScoreUi.h"
#include "content/Ui.h"
#include "core/Names.h"
#include "core/SettingsKeys.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "scores/AdminScoreList.h"
#include "scores/AdminScoreService.h"
#include "scores/DisplayScoreBoard.h"
#include "scores/ScoreData.h"
#include "scores/ShowHighestScore.h"
#include "shell/ReplayWatch.h"

namespace content {

using engine::Color;
using engine::GameObject;
using namespace icefloe;
namespace palette = ui::palette;

namespace {
// The tab of the board on show is teal, the others blue.
const Color kTabShown{0.02f, 0.40f, 0.50f, 1};
}  // namespace

GameObject& BuildScoreboards(GameObject& canvas, GameObject& mainMenu) {
    GameObject& screen = ui::MakeFullPanel(canvas, names::Scoreboards, palette::Screen);
    auto& admin = screen.AddComponent<AdminScoreService>();

    // One level's board at a time, chosen by the tabs along the top; each with the level's best score
    // as its caption.
    GameObject& userView = ui::MakeFullPanel(screen, "UserViewPanel", Color::clear());
    userView.GetComponent<engine::Image>()->raycastTarget = false;
    auto& title =
        ui::MakeText(userView, "ScoreboardsTitle", "Scoreboards", {{0.5f, 1}, {0, -30}, {1000, 130}}, 96);
    title.bold = true;
    ui::Compact(title.gameObject(), ui::CompactTitle());
    auto boards = std::make_shared<std::vector<GameObject*>>();
    auto tabs = std::make_shared<std::vector<engine::Image*>>();
    auto show = [boards, tabs](size_t shown) {
        for (size_t i = 0; i < boards->size(); ++i) {
            (*boards)[i]->SetActive(i == shown);
            (*tabs)[i]->color = i == shown ? kTabShown : palette::Button;
        }
    };
    for (int level = 1; level <= LevelCount; ++level) {
        const std::string n = std::to_string(level);
        const auto index = static_cast<size_t>(level - 1);
        // On a compact canvas the tabs stand in a column at the left of the board.
        const float row = static_cast<float>(level - 3);
        auto& tab =
            ui::MakeButton(userView, "BoardTab" + n, "Level " + n,
                           {{0.5f, 1}, {-620.0f + 310.0f * static_cast<float>(level - 1), -190}, {280, 100}},
                           [show, index] { show(index); });
        ui::Compact(tab.gameObject(), {{0.5f, 0.5f}, {-545, ui::CompactBandY - 112 * row}, {240, 100}});
        if (level == 1) tab.gameObject().AddComponent<engine::MainAction>();
        tabs->push_back(tab.GetComponent<engine::Image>());
        // Five rows a control high (their Watch and Export); on a compact canvas the heading and the
        // caption share one line, and the board reaches from below the title to near the bottom edge.
        GameObject& board =
            ui::MakePanel(userView, "Board" + n, {{0.5f, 0}, {0, 30}, {1240, 720}}, palette::Card);
        ui::Compact(board, {{0.5f, 0.5f}, {135, -61}, {1060, 578}});
        board.GetComponent<engine::Image>()->raycastTarget = false;
        auto& heading =
            ui::MakeText(board, "BoardTitle" + n, "Level " + n, {{0.5f, 1}, {0, -20}, {1100, 80}}, 60);
        heading.bold = true;
        ui::Compact(heading, {{0, 1}, {24, -4}, {300, 52}}, 44);
        auto& caption = ui::MakeText(board, "HighScoreTxt" + n, "HIGHSCORE : 0",
                                     {{0.5f, 1}, {0, -105}, {1100, 60}}, 44, palette::Gold);
        ui::Compact(caption, {{1, 1}, {-24, -4}, {640, 52}}, 40);
        caption.gameObject().AddComponent<ShowHighestScore>().level = level;
        GameObject& rows =
            ui::MakePanel(board, "BoardRows" + n, {{0.5f, 1}, {0, -172}, {1120, 516}}, Color::clear());
        ui::Compact(rows, {{0.5f, 1}, {0, -58}, {1020, 516}});
        rows.GetComponent<engine::Image>()->raycastTarget = false;
        auto& layout = rows.AddComponent<engine::LayoutGroup>();
        layout.spacing = 4;
        layout.padding = 0;
        layout.expandChildren = true;
        auto& display = board.AddComponent<DisplayScoreBoard>();
        display.ScorePrefab = &ScoreRowTemplate();
        display.ScoreParent = &rows;
        display.level = level;
        boards->push_back(&board);
    }
    // Back from watching a row's run: on the board it was watched from (unless the end screen's
    // Levels asked for the level selection).
    const int watchedBoard = ReplayWatch::TakeReturnBoard();
    const bool toBoard = watchedBoard >= 1 && watchedBoard <= LevelCount && settings::LevelSelect.Get() != 1;
    show(toBoard ? static_cast<size_t>(watchedBoard - 1) : 0);

    // The password popup, with the message for a wrong password inside it.
    GameObject& card = ui::MakePopup(screen, names::PwdPopup, {1000, 560});
    GameObject& popup = card.transform().parent()->gameObject();
    ui::MakeText(card, "PwdTitle", "Administrator password", {{0.5f, 1}, {0, -30}, {940, 90}}, 56).bold =
        true;
    engine::InputField& password =
        ui::MakeInputField(card, names::InputPassword, "Password", {{0.5f, 0.5f}, {0, 60}, {760, 100}}, 64);
    password.contentType = engine::ContentType::Password;
    password.gameObject().AddComponent<engine::MainAction>();
    GameObject& error =
        ui::MakePanel(card, "ErrorPanel", {{0.5f, 0.5f}, {0, -65}, {760, 80}}, palette::Warning);
    ui::MakeText(error, "ErrorTxt", "Wrong password", {{0.5f, 0.5f}, {0, 0}, {740, 76}}, 44);
    error.SetActive(false);
    ui::MakeButton(card, names::OkBtn, "OK", {{0.5f, 0}, {-300, 40}, {260, 110}},
                   [&admin] { admin.ConfirmPassword(); });
    ui::MakeButton(card, names::ClearBtn, "Clear", {{0.5f, 0}, {0, 40}, {260, 110}},
                   [&admin] { admin.ClearText(); });
    // The popup's way back: the back key presses it while the popup shows.
    ui::MakeButton(card, names::CancelBtn, "Cancel", {{0.5f, 0}, {300, 40}, {260, 110}}, [&popup, &admin] {
        admin.ClearText();
        popup.SetActive(false);
    });
    popup.SetActive(false);

    // The administrator view: every stored row of every level.
    GameObject& adminView = ui::MakeFullPanel(screen, names::AdminViewPanel, palette::Screen);
    auto& adminTitle =
        ui::MakeText(adminView, "AdminTitle", "All scores", {{0.5f, 1}, {0, -30}, {900, 130}}, 96);
    adminTitle.bold = true;
    ui::Compact(adminTitle.gameObject(), ui::CompactTitle());
    // The column headings, laid out as a row of the list itself so that they stand over their columns.
    GameObject* header = engine::Instantiate(ScoreDataRowTemplate(), &adminView);
    header->SetName("AdminHeader");
    header->GetComponent<engine::RectTransform>()->At({0, 310}, {1568, 60});
    ui::Compact(*header, {{0.5f, 0.5f}, {0, ui::CompactBandY + 250}, {1308, 60}});
    header->GetComponent<ScoreData>()->SetScore("Name", "E-mail", "Score");
    for (engine::Text* heading : header->GetComponentsInChildren<engine::Text>()) {
        heading->color = palette::SoftText;
        heading->bold = true;
    }
    GameObject& scroll =
        ui::MakePanel(adminView, "AdminScroll", {{0.5f, 0.5f}, {0, -70}, {1600, 700}}, palette::CardDeep);
    ui::Compact(scroll, {{0.5f, 0.5f}, {0, ui::CompactBandY - 30}, {1340, 500}});
    GameObject& content =
        ui::MakePanel(scroll, "AdminRows", {{0.5f, 1}, {0, 0}, {1600, 700}}, Color::clear());
    // As wide as the list, whichever its place: the layout fits only its height.
    content.GetComponent<engine::RectTransform>()->Anchor({0, 1}, {1, 1}).sizeDelta.x = 0;
    content.GetComponent<engine::Image>()->raycastTarget = false;
    content.AddComponent<engine::MainAction>();  // the first row
    auto& rowsLayout = content.AddComponent<engine::LayoutGroup>();
    rowsLayout.spacing = 4;
    rowsLayout.padding = 16;
    rowsLayout.expandChildren = true;
    rowsLayout.fitContent = true;
    scroll.AddComponent<engine::ScrollView>().content = &content;
    auto& list = adminView.AddComponent<AdminScoreList>();
    list.ScorePrefab = &AdminRowTemplate();
    list.ScoreParent = &content;
    list.levelCount = LevelCount;
    GameObject& confirmCard = ui::MakePopup(adminView, "ConfirmPopup", {800, 360});
    GameObject& confirm = confirmCard.transform().parent()->gameObject();
    ui::MakeButton(confirmCard, "ConfirmBtn", "OK", {{0.5f, 0}, {0, 40}, {260, 110}},
                   [&admin] { admin.ConfirmReset(); });
    confirm.SetActive(false);
    adminView.SetActive(false);

    auto& adminButton = ui::MakeButton(userView, names::AdminBtn, "Admin", {{1, 1}, {-40, -40}, {240, 100}},
                                       [&popup] { popup.SetActive(true); });
    ui::Compact(adminButton.gameObject(), ui::CompactCorner({1, 1}, {240, 100}));
    // Where the player can choose a file of theirs (a page: the browser's file picker), a replay
    // someone shared is opened from here; the title makes room on a compact canvas.
    if (const engine::SystemShell* shell = engine::Engine::Current().platform().shell;
        shell && shell->opensFiles()) {
        auto& open = ui::MakeButton(userView, "OpenReplayBtn", "Open file", {{1, 1}, {-300, -40}, {260, 100}},
                                    [] { engine::Application::OpenFilePicker(".ifr"); });
        ui::Compact(open.gameObject(), {{0, 1}, {280, -20}, {240, 100}});
        ui::Compact(title, ui::CompactTitle(), 72);
    }
    auto& back = ui::MakeButton(screen, names::BackBtn, "Back", {{0, 1}, {40, -40}, {240, 100}},
                                [&screen, &mainMenu, &userView, &adminView, &popup, &error] {
                                    popup.SetActive(false);
                                    error.SetActive(false);
                                    adminView.SetActive(false);
                                    userView.SetActive(true);
                                    screen.SetActive(false);
                                    mainMenu.SetActive(true);
                                });
    ui::Compact(back.gameObject(), ui::CompactCorner({0, 1}, {240, 100}));
    // The popups lie over the screen's own back button.
    popup.transform().SetAsLastSibling();

    admin.UserViewPanel = &userView;
    admin.InputPassword = &password;
    admin.PwdPopup = &popup;
    admin.ErrorPanel = &error;
    admin.AdminViewPanel = &adminView;
    admin.ConfirmPopup = &confirm;
    screen.SetActive(toBoard);
    if (toBoard) mainMenu.SetActive(false);
    return screen;
}

}  // namespace content
