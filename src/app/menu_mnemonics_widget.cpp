#include "app/menu_mnemonics_widget.h"

#include <QAction>
#include <QMenu>

namespace quarn {

namespace {

// The mnemonic a caption already has: the letter after a single "&".
QChar MnemonicOf(const QString& text) {
  for (qsizetype at = 0; at + 1 < text.size(); ++at) {
    if (text[at] != QLatin1Char('&')) continue;
    if (text[at + 1] != QLatin1Char('&')) return text[at + 1].toLower();
    ++at;
  }
  return QChar();
}

}  // namespace

QString WithMnemonic(const QString& caption, QString& taken) {
  const auto free_at = [&caption, &taken](bool word_starts_only) -> qsizetype {
    for (qsizetype at = 0; at < caption.size(); ++at) {
      const bool word_start = at == 0 || caption[at - 1].isSpace();
      if (word_starts_only && !word_start) continue;
      if (caption[at].isLetter() && !taken.contains(caption[at].toLower())) return at;
    }
    return -1;
  };
  qsizetype at = free_at(true);
  if (at < 0) at = free_at(false);
  QString marked;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (i == at) marked += QLatin1Char('&');
    marked += caption[i] == QLatin1Char('&') ? QStringLiteral("&&") : QString(caption[i]);
  }
  if (at >= 0) taken += caption[at].toLower();
  return marked;
}

void GiveMnemonics(QMenu* menu) {
  QString taken;
  for (const QAction* action : menu->actions()) {
    const QChar own = MnemonicOf(action->text());
    if (!own.isNull()) taken += own;
  }
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (!action->text().contains(QLatin1Char('&'))) action->setText(WithMnemonic(action->text(), taken));
    if (QMenu* submenu = action->menu()) {
      submenu->setTitle(action->text());
      GiveMnemonics(submenu);
    }
  }
}

}  // namespace quarn
