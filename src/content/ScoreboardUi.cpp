#include "content/Game.h"
#include "content/ScoreUi.h"
#include "content/Ui.h"
#include "scores/AdminScoreList.h"
#include "scores/AdminScoreService.h"
#include "scores/DisplayScoreBoard.h"
#include "scores/ShowHighestScore.h"

namespace content {

using engine::Color;
using engine::GameObject;
using namespace icefloe;

GameObject& BuildScoreboards(GameObject& canvas, GameObject& mainMenu) {
    GameObject& screen = ui::MakeFullPanel(canvas, "Scoreboards", Color{0.05f, 0.2f, 0.35f, 1});
    auto& admin = screen.AddComponent<AdminScoreService>();

    // The five boards side by side, each with its level's best score as caption.
    GameObject& userView = ui::MakeFullPanel(screen, "UserViewPanel", Color::clear());
    ui::MakeText(userView, "ScoreboardsTitle", "Scoreboards", {{0.5f, 1}, {0, -30}, {900, 120}}, 90);
    for (int level = 1; level <= LevelCount; ++level) {
        const std::string n = std::to_string(level);
        const float x = -760.0f + 380.0f * static_cast<float>(level - 1);
        GameObject& column = ui::MakePanel(userView, "Board" + n, {{0.5f, 0.5f}, {x, -20}, {360, 660}},
                                           Color{0.02f, 0.1f, 0.2f, 0.7f});
        ui::MakeText(column, "BoardTitle" + n, "Level " + n, {{0.5f, 1}, {0, -10}, {340, 60}}, 44);
        auto& caption =
            ui::MakeText(column, "HighScoreTxt" + n, "HIGHSCORE : 0", {{0.5f, 1}, {0, -70}, {340, 50}}, 32);
        caption.gameObject().AddComponent<ShowHighestScore>().level = level;
        GameObject& rows =
            ui::MakePanel(column, "BoardRows" + n, {{0.5f, 1}, {0, -130}, {340, 520}}, Color::clear());
        rows.AddComponent<engine::LayoutGroup>().spacing = 6;
        auto& board = column.AddComponent<DisplayScoreBoard>();
        board.ScorePrefab = &ScoreRowTemplate();
        board.ScoreParent = &rows;
        board.level = level;
    }

    // The password popup and the message for a wrong password.
    GameObject& popup = ui::MakePanel(screen, "PwdPopup", {{0.5f, 0.5f}, {0, 0}, {900, 460}},
                                      Color{0.02f, 0.08f, 0.16f, 0.97f});
    ui::MakeText(popup, "PwdTitle", "Administrator password", {{0.5f, 1}, {0, -20}, {860, 80}}, 50);
    engine::InputField& password =
        ui::MakeInputField(popup, "InputPassword", "Password", {{0.5f, 0.5f}, {0, 40}, {700, 90}}, 64);
    password.contentType = engine::ContentType::Password;
    ui::MakeButton(popup, "OkBtn", "OK", {{0.5f, 0}, {-250, 40}, {220, 100}},
                   [&admin] { admin.ConfirmPassword(); });
    ui::MakeButton(popup, "ClearBtn", "Clear", {{0.5f, 0}, {0, 40}, {220, 100}},
                   [&admin] { admin.ClearText(); });
    ui::MakeButton(popup, "CancelBtn", "Cancel", {{0.5f, 0}, {250, 40}, {220, 100}},
                   [&popup] { popup.SetActive(false); });
    popup.SetActive(false);
    GameObject& error = ui::MakePanel(screen, "ErrorPanel", {{0.5f, 0.5f}, {0, -300}, {700, 100}},
                                      Color{0.6f, 0.1f, 0.1f, 0.95f});
    ui::MakeText(error, "ErrorTxt", "Wrong password", {{0.5f, 0.5f}, {0, 0}, {680, 90}}, 48);
    error.SetActive(false);

    // The administrator view: every stored row of every level.
    GameObject& adminView = ui::MakeFullPanel(screen, "AdminViewPanel", Color{0.03f, 0.12f, 0.22f, 1});
    ui::MakeText(adminView, "AdminTitle", "All scores", {{0.5f, 1}, {0, -30}, {900, 110}}, 80);
    GameObject& scroll =
        ui::MakePanel(adminView, "AdminScroll", {{0.5f, 0.5f}, {0, -40}, {1600, 760}}, Color{0, 0, 0, 0.25f});
    GameObject& content =
        ui::MakePanel(scroll, "AdminRows", {{0.5f, 1}, {0, 0}, {1560, 760}}, Color::clear());
    content.AddComponent<engine::LayoutGroup>().spacing = 4;
    scroll.AddComponent<engine::ScrollView>().content = &content;
    auto& list = adminView.AddComponent<AdminScoreList>();
    list.ScorePrefab = &ScoreDataRowTemplate();
    list.ScoreParent = &content;
    list.levelCount = LevelCount;
    GameObject& confirm = ui::MakePanel(adminView, "ConfirmPopup", {{0.5f, 0.5f}, {0, 0}, {700, 300}},
                                        Color{0.02f, 0.08f, 0.16f, 0.97f});
    ui::MakeButton(confirm, "ConfirmBtn", "OK", {{0.5f, 0}, {0, 40}, {260, 100}},
                   [&admin] { admin.ConfirmReset(); });
    confirm.SetActive(false);
    adminView.SetActive(false);

    ui::MakeButton(userView, "AdminBtn", "Admin", {{1, 1}, {-30, -30}, {220, 100}},
                   [&popup] { popup.SetActive(true); });
    ui::MakeButton(screen, "BackBtn", "Back", {{0, 1}, {30, -30}, {220, 100}},
                   [&screen, &mainMenu, &userView, &adminView, &popup, &error] {
                       popup.SetActive(false);
                       error.SetActive(false);
                       adminView.SetActive(false);
                       userView.SetActive(true);
                       screen.SetActive(false);
                       mainMenu.SetActive(true);
                   });

    admin.UserViewPanel = &userView;
    admin.InputPassword = &password;
    admin.PwdPopup = &popup;
    admin.ErrorPanel = &error;
    admin.AdminViewPanel = &adminView;
    admin.ConfirmPopup = &confirm;
    screen.SetActive(false);
    return screen;
}

}  // namespace content
