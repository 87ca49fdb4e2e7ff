#pragma once
/// What the message window does with the message shown that writes
/// something: forwarding it to a person on this or another board, and
/// taking its tagline into QWKTAGL.TXT.

#include <functional>
#include <memory>
#include <string>

namespace korvan {

class OpenBoard;
class Services;
struct ShownMessage;

/// Runs the board chooser with a title; the chosen BBSID, or "".
using ChooseBoard = std::function<std::string(const std::string& title)>;

/// Asks for the addressee (and with Select System, another board) and
/// stores `message` of `board` as a private message in area 0 of the
/// chosen board's reply store, headed by who forwarded it. No editor
/// opens; an information box says where it went (forwardedText).
void forward_msg(Services& services, OpenBoard& board, const ShownMessage& message, const ChooseBoard& chooseBoard);

/// "Message forwarded to BOB." in the current language, naming the other
/// board when `otherBoard` is not empty.
std::string forwardedText(const std::string& to, const std::string& otherBoard);

/// Offers the message's tagline for QWKTAGL.TXT.
void steal_tag(Services& services, const ShownMessage& message);

/// A new message in `area` of the board: the header dialog, then the
/// message editor window.
void post_message(Services& services, const std::shared_ptr<OpenBoard>& board, int area);

/// A reply to `message`: the header dialog with Quote and Strip, the
/// quote header and the quoted text in n.OUT, then the editor.
void reply_msg(Services& services, const std::shared_ptr<OpenBoard>& board, const ShownMessage& message);

}  // namespace korvan
