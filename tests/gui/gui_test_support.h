#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <deque>
#include <vector>

#include "data/message.h"

namespace quarn::testing {

// Messages whose answers a test scripts and whose warnings it reads back.
class ScriptedMessages : public Messages {
public:
  void Warn(const Message& message) override { warnings.push_back(message); }
  Answer Ask(const Message& question) override {
    questions.push_back(question);
    if (answers.empty()) return Answer::Cancel;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<Answer> answers;
  std::vector<Message> warnings;
  std::vector<Message> questions;
};

// The child of `parent` with the given objectName; fails the test when absent.
template <typename Widget>
Widget* Child(QObject* parent, const char* name) {
  auto* child = parent->findChild<Widget*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no child named %s", name);
  return child;
}

}  // namespace quarn::testing
