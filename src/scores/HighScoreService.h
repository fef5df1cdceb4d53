// The score entry at the end of a level: name and (when the settings ask for it) e-mail, checked,
// stored in the level's table, then the level's five best with the player's own row highlighted.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DataFolder.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Sequence.h"
#include "engine/UI.h"
#include "scores/PlayerInfo.h"
#include "scores/ScoreQueries.h"

namespace icefloe {

class HighScoreService : public engine::Component {
  public:
    // The most characters (code points) the fields take; longer input is cut at the field.
    static constexpr int NameLimit = 40;
    static constexpr int EmailLimit = 254;

    engine::Ref<engine::GameObject> PlayerInfoPanel;
    engine::Ref<engine::GameObject> NameInput;  // carries the name's InputField
    engine::Ref<engine::Text> NameTxt;
    engine::Ref<engine::GameObject> EmailInput;  // carries the e-mail's InputField
    engine::Ref<engine::Text> EmailTxt;
    engine::Ref<engine::Text> ScoreTxt;
    engine::Ref<engine::Text> SaveBtnTxt;
    engine::Ref<engine::GameObject> ScoreboardView;
    const engine::Prefab* ScorePrefab = nullptr;  // a row carrying a ScoreBoard
    engine::Ref<engine::GameObject> ScoreParent;
    std::string highlightRow;  // the picture laid on the player's own row
    int score = 0;
    std::vector<PlayerInfo> playerInfos;

    void Start() override;

    void SaveHighScore();
    void CheckNull();
    void CheckEmailValid();
    void LoadScoreBoard();

    // True when the text is absent or has no characters (spaces are characters).
    static bool isEmpty(const std::optional<std::string>& param);
    // The game's e-mail rule: word characters, dots and hyphens, "@", a label of word characters and
    // hyphens, then one or more dotted labels of 2 or 3 word characters to the end. A word character
    // is a Unicode letter, combining mark, decimal digit or connector punctuation. False for an absent
    // or malformed (not UTF-8) text.
    static bool isValidEmail(const std::optional<std::string>& email);
    // A decimal whole number (spaces around it and a sign allowed) that fits 32 bits.
    static std::optional<int> ParseScore(const std::optional<std::string>& text);

  private:
    void SetLabel(const std::string& label);
    engine::Sequence WaitUntilKept(std::shared_ptr<const engine::KeptAnswer> answer,
                                   ScoreQueries::StoredResult stored);
    // A stored row that is kept shows on the board; one that is not goes again and the form stays up.
    void Stored(bool kept, const ScoreQueries::StoredResult& stored);
    bool waiting_ = false;
};

}  // namespace icefloe
