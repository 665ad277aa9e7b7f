// The drawing module libquarn-plot: the window library's graphs, drawn
// offscreen for quarn-batch --plot and for the graphs of its HTML page.
// quarn-batch opens it only for a graph.

#include <type_traits>

#include <QApplication>
#include <QSize>
#include <QString>

#include "batch/plot_module_entry.h"
#include "graphs/plot_file_drawing.h"

namespace {

// The window system, started at the first graph and kept for the others of
// the run; it never sees the command line of quarn-batch. It is left to the
// end of the process rather than torn down while the module may still be
// called.
void StartWindowSystem() {
  static int gui_argc = 1;
  static char gui_name[] = "quarn-batch";
  static char* gui_argv[] = {gui_name, nullptr};
  if (QApplication::instance() != nullptr) return;
  // A graph is drawn without a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Standard error carries only the program's own messages, one a line; the
  // window system's notes about its environment are not among them.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  new QApplication(gui_argc, gui_argv);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool quarn_save_plot_v1(const quarn::PlotData* plot,
                                                                         const char* path, int width, int height,
                                                                         quarn::Message* refusal) {
  static_assert(std::is_same_v<decltype(&quarn_save_plot_v1), quarn::SavePlotFunction>);
  StartWindowSystem();
  const std::optional<quarn::Message> failure =
      quarn::SavePlot(*plot, QString::fromUtf8(path), QSize(width, height));
  if (!failure) return true;
  *refusal = *failure;
  return false;
}

extern "C" __attribute__((visibility("default"))) bool quarn_render_svg_v1(const quarn::PlotData* plot, int width,
                                                                          int height, std::string* svg) {
  static_assert(std::is_same_v<decltype(&quarn_render_svg_v1), quarn::RenderSvgFunction>);
  StartWindowSystem();
  *svg = quarn::RenderPlotSvg(*plot, QSize(width, height));
  return !svg->empty();
}
