#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "analysis/output_sink.h"

namespace quarn {

// The output log txtOutput: an editable, fixed-pitch text box without line
// wrapping whose text every report is appended to. Undo takes back the
// user's edits made since the last text was appended; Tab moves the focus on.
class OutputLogWidget : public QPlainTextEdit, public OutputSink {
public:
  explicit OutputLogWidget(QWidget* parent = nullptr);

  // Adds the text at the very end of the log (continuing its last line when
  // that has no line end), puts the caret at the start and scrolls the view
  // so that the first line of the new text stands at the top. Texts appended
  // by one handler, before the event loop runs again, count as one text.
  void Append(std::string_view text) override;
  // The log becomes the given text.
  void Replace(std::string_view text);
  // The log's text with CR LF line ends, as saved to a file.
  std::string Text() const;
  // The selected text with CR LF line ends.
  QString SelectedText() const;

private:
  void AppendText(const QString& text);

  // True from the first append of a handler until the event loop runs again.
  bool appending_ = false;
  // The line on which the first text appended by the handler starts.
  int first_new_line_ = 0;
};

}  // namespace quarn
