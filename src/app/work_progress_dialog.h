#pragma once

#include <QDialog>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace quarn {

// frmWorking: a busy indicator with a short text ("Importing data file..."),
// without buttons, standing over the window whose work it shows.
class WorkProgressDialog : public QDialog {
public:
  WorkProgressDialog(const QString& text, QWidget* parent);
};

// How long work runs before its progress dialog shows; half a second unless
// changed. Zero shows it at once.
std::chrono::milliseconds ProgressDelay();
void SetProgressDelay(std::chrono::milliseconds delay);

// Runs `work` on a worker thread and returns when it has ended, throwing
// again whatever it threw. Meanwhile this thread goes on handling window
// messages, so that the windows repaint, but no user input and no close
// request reaches any window. Work that outlasts ProgressDelay() shows a
// modal WorkProgressDialog with `text` over the modal dialog in front, or
// over `owner` when there is none. `work` must not touch any widget.
void RunOffUiThread(QWidget* owner, const QString& text, const std::function<void()>& work);

// The same for work with a result.
template <typename Work>
auto ComputeOffUiThread(QWidget* owner, const QString& text, Work&& work) {
  std::optional<decltype(work())> result;
  RunOffUiThread(owner, text, [&result, &work] { result.emplace(work()); });
  return std::move(*result);
}

}  // namespace quarn
