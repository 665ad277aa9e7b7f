#pragma once

#include <string>

namespace quarn {

// A message the program shows in a modal box: its title and its text.
struct Message {
  std::string title;
  std::string text;
  bool operator==(const Message&) const = default;
};

inline constexpr const char* kAnalysisErrorTitle = "Analysis Error";

enum class Answer { Yes, No, Cancel };

// How messages reach a person: the desktop shows modal boxes with the
// warning icon, quarn-batch writes "TITLE: TEXT" to standard error, tests
// script the answers. The core only returns messages; the front ends show them.
class Messages {
public:
  virtual ~Messages() = default;
  // A warning with an OK button.
  virtual void Warn(const Message& message) = 0;
  // A question with Yes, No and Cancel.
  virtual Answer Ask(const Message& question) = 0;
};

}  // namespace quarn
