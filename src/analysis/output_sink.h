#pragma once

#include <string>
#include <string_view>

namespace quarn {

// Where reports go: the output log of the desktop program, the standard
// output of quarn-batch, or a string in a test. Each writer brings its own
// CR LF line ends.
class OutputSink {
public:
  virtual ~OutputSink() = default;
  virtual void Append(std::string_view text) = 0;
};

// A sink that keeps the text, for quarn-batch and for tests.
class StringSink : public OutputSink {
public:
  void Append(std::string_view text) override { text_.append(text); }
  const std::string& Text() const { return text_; }

private:
  std::string text_;
};

}  // namespace quarn
