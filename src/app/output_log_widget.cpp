#include "app/output_log_widget.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>
#include <QTimer>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>

namespace quarn {

namespace {

constexpr double kLogPointSize = 9.75;

// Text from a report or a file: UTF-8, or Latin-1 for bytes that are not
// UTF-8, so that no byte of an opened file is lost.
QString TextFromBytes(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(view);
  if (utf8.hasError()) return QString::fromLatin1(view);
  return text;
}

// The document separates lines with paragraph and line separators; the log
// file and the clipboard get CR LF.
QString WithCrLf(QString text) {
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return text;
}

QFont TypewriterFont(const QString& family) {
  QFont font(family);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

// The reports' columns line up only in a fixed-pitch font. Liberation Mono
// has Courier New's metrics, so the columns fall as they would in Courier,
// with solid strokes that read well on a screen; it is taken only where it
// is installed, not through a stand-in. Then Courier (or what the system
// substitutes for it), then the first fixed-pitch font the system offers.
// Some systems map the generic "monospace" to a font that is not
// fixed-pitch, so each candidate is checked.
QFont FixedPitchLogFont() {
  const QString liberation = QStringLiteral("Liberation Mono");
  QFont chosen = TypewriterFont(QStringLiteral("Courier"));
  if (QFontDatabase::hasFamily(liberation) && QFontInfo(TypewriterFont(liberation)).fixedPitch()) {
    chosen = TypewriterFont(liberation);
  } else {
    const QFont candidates[] = {chosen, QFontDatabase::systemFont(QFontDatabase::FixedFont),
                                TypewriterFont(QStringLiteral("DejaVu Sans Mono"))};
    for (const QFont& candidate : candidates) {
      if (QFontInfo(candidate).fixedPitch()) {
        chosen = candidate;
        break;
      }
    }
  }
  chosen.setPointSizeF(kLogPointSize);
  return chosen;
}

}  // namespace

OutputLogWidget::OutputLogWidget(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("txtOutput"));
  setFont(FixedPitchLogFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next control, as in any text box of a dialog; a
  // report never holds tab characters.
  setTabChangesFocus(true);
  // Lets the view scroll until the last line stands at the top, so that a
  // short report appended at the end can be shown from its first line.
  setCenterOnScroll(true);
}

// The caret goes to the start of the log, but the view shows the new text
// from its first line: the line the text starts on, which is the last line
// of the log before it (continued when it had no line end). An analysis
// appends its report in several pieces within one handler, so the texts
// appended before the event loop next runs count as one, shown from the
// first line of the first. Lines never wrap, so the vertical scroll value
// counts lines.
void OutputLogWidget::Append(std::string_view text) { AppendText(TextFromBytes(text)); }

void OutputLogWidget::AppendText(const QString& text) {
  if (!appending_) {
    appending_ = true;
    first_new_line_ = document()->blockCount() - 1;
    QTimer::singleShot(0, this, [this] { appending_ = false; });
  }
  // A report of tens of megabytes would otherwise be kept a second time in
  // the undo history: Undo takes back the user's own edits since the last
  // report, and none before it.
  document()->setUndoRedoEnabled(false);
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
  document()->setUndoRedoEnabled(true);
  moveCursor(QTextCursor::Start);
  verticalScrollBar()->setValue(first_new_line_);
}

// The new text is converted before the log is emptied, so that a file too
// large to be converted leaves the log as it was.
void OutputLogWidget::Replace(std::string_view text) {
  const QString converted = TextFromBytes(text);
  clear();
  appending_ = false;
  AppendText(converted);
}

std::string OutputLogWidget::Text() const {
  return WithCrLf(document()->toRawText()).toStdString();
}

QString OutputLogWidget::SelectedText() const {
  return WithCrLf(textCursor().selectedText());
}

}  // namespace quarn
