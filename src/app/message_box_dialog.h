#pragma once

#include "data/message.h"

namespace quarn {

// Messages shown as modal message boxes with the warning icon over the
// active window.
class MessageBoxDialog : public Messages {
public:
  void Warn(const Message& message) override;
  Answer Ask(const Message& question) override;
};

}  // namespace quarn
