#pragma once
// A message window host that does nothing: for tests of what a message
// window itself or a reply action does.

#include <string>

#include "reader/msg_view.h"

namespace korvan::testing {

class QuietHost : public MsgViewHost {
public:
    void showWelcome(const std::string&) override {}
    void showGoodbye(const std::string&) override {}
    void playTune(Tune) override {}
    int buildRep(const OpenBoard&) override { return 0; }
    void openReplies(const std::shared_ptr<OpenBoard>&) override {}
    void manageAreas(OpenBoard&) override {}
    void compose(std::uint16_t, TMsgView&) override {}
    void openNewFiles(const std::shared_ptr<OpenBoard>&, const std::string&) override {}
};

}  // namespace korvan::testing
