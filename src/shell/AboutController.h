// The about page's link to the maker's web page, whose address is a setting of the build.
#pragma once

#include "engine/Component.h"

namespace icefloe {

class AboutController : public engine::Component {
  public:
    // Opens the maker's web page in the system browser.
    void openTolmar();
};

}  // namespace icefloe
