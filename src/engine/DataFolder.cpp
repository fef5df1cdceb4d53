/*
 * Answers whether written data is kept by asking the platform's keeper; with no keeper, both
 * methods take the data as kept and the answer is known at once.
 */
#include "engine/DataFolder.h"

#include "engine/Engine.h"

namespace engine {

bool DataFolder::Persistent() {
    // A null keeper counts as persistent.
    const DataKeeper* keeper = Engine::Current().platform().keeper;
    return !keeper || keeper->keeps();
}

std::shared_ptr<const KeptAnswer> DataFolder::AskKept() {
    auto answer = std::make_shared<KeptAnswer>();
    if (DataKeeper* keeper = Engine::Current().platform().keeper)
        keeper->WhenKept([answer](bool kept) { answer->kept = kept; });
    else
        answer->kept = true;
    return answer;
}

}  // namespace engine
