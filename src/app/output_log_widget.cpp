#include "app/output_log_widget.h"

#include <QFontDatabase>
#include <QFontInfo>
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

// The reports' columns line up only in a fixed-pitch font: Courier where it
// exists, else the first fixed-pitch font the system offers. Some systems map
// the generic "monospace" to a font that is not fixed-pitch, so each
// candidate is checked.
QFont FixedPitchLogFont() {
  QFont courier(QStringLiteral("Courier"));
  courier.setStyleHint(QFont::TypeWriter);
  QFont dejavu(QStringLiteral("DejaVu Sans Mono"));
  dejavu.setStyleHint(QFont::TypeWriter);
  const QFont candidates[] = {courier, QFontDatabase::systemFont(QFontDatabase::FixedFont), dejavu};
  QFont chosen = candidates[0];
  for (const QFont& candidate : candidates) {
    if (QFontInfo(candidate).fixedPitch()) {
      chosen = candidate;
      break;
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
  // A log of tens of megabytes would otherwise be kept a second time in the
  // undo history.
  setUndoRedoEnabled(false);
}

void OutputLogWidget::Append(std::string_view text) {
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(TextFromBytes(text));
  moveCursor(QTextCursor::Start);
}

void OutputLogWidget::Replace(std::string_view text) {
  clear();
  Append(text);
}

std::string OutputLogWidget::Text() const {
  return WithCrLf(document()->toRawText()).toStdString();
}

QString OutputLogWidget::SelectedText() const {
  return WithCrLf(textCursor().selectedText());
}

}  // namespace quarn
