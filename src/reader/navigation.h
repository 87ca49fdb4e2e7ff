#pragma once
/// Where the message window goes next: the next unread message after the
/// last one read, first in the current area, then in the following areas of
/// AREAS.INF in file order, wrapping round. The scan-result area is only
/// read while it is the current area.

#include <optional>

namespace korvan {

class MessageBase;

struct MessagePlace {
    int area = 0;
    long msg = 0;
    bool operator==(const MessagePlace&) const = default;
};

/// The next unread message from `from`; nothing when there is none (or no
/// area list). The caller plays the area tune when the area changes.
std::optional<MessagePlace> nextUnread(const MessageBase& base, MessagePlace from);

}  // namespace korvan
