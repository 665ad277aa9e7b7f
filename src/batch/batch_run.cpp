#include "batch/batch_run.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <variant>

#include "analysis/output_sink.h"
#include "batch/command_line.h"
#include "batch/message_line.h"
#include "batch/results_folder.h"
#include "batch/variables_listing.h"
#include "catalog.h"
#include "data/data_import.h"
#include "data/data_notes.h"
#include "data/import_messages.h"
#include "data/parallel_chunks.h"
#include "export/run_export.h"

namespace quarn {

namespace {

// The options that read a data file otherwise, as the import's notes name them.
const ImportChoiceNames kImportChoiceNames{"--short-lines missing", "--empty-lines skip", "--delimiter whitespace"};

// Writes all of the text and pushes it out of the stream's buffer. Returns 0,
// or the error number of the write that failed.
[[nodiscard]] int Write(std::FILE* stream, std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
  if (written) return 0;
  return errno != 0 ? errno : EIO;
}

// Standard error is the last place a failure can be told; when writing there
// fails too, the exit status alone tells it.
void Tell(std::FILE* err, std::string_view text) { static_cast<void>(Write(err, text)); }

// The notes on the data or the request: one line each on standard error.
void TellNotes(std::FILE* err, const std::vector<std::string>& notes) {
  for (const std::string& note : notes) Tell(err, "quarn-batch: note: " + EscapeControlCharacters(note) + "\n");
}

// Writes the text to standard output. A text that could not be written, as on
// a full disk or a closed standard output, is a failed run: the reason goes to
// standard error and the caller exits with kExitMessage.
[[nodiscard]] bool WriteOutput(std::FILE* out, std::FILE* err, std::string_view text) {
  const int failure = Write(out, text);
  if (failure == 0) return true;
  Tell(err, "quarn-batch: cannot write to standard output: " + std::string(std::strerror(failure)) + "\n");
  return false;
}

int UsageFailure(std::FILE* err, const CommandLineError& error) {
  Tell(err, "quarn-batch: " + EscapeControlCharacters(error.text) + "\nTry 'quarn-batch --help'.\n");
  return kExitUsage;
}

}  // namespace

int RunBatch(const std::vector<std::string_view>& arguments, std::FILE* out, std::FILE* err,
             const PlotWriter& write_plot, const SvgRenderer& render_svg) {
  const std::variant<BatchCommand, CommandLineError> parsed = ParseCommandLine(arguments);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&parsed)) return UsageFailure(err, *error);
  const BatchCommand& command = std::get<BatchCommand>(parsed);
  if (command.help) return WriteOutput(out, err, UsageText()) ? kExitRan : kExitMessage;
  if (command.version) return WriteOutput(out, err, "quarn-batch " QUARN_VERSION "\n") ? kExitRan : kExitMessage;

  const std::int32_t threads = ThreadCount(command.threads);
  ImportOptions import_options = command.import;
  import_options.threads = threads;
  std::variant<DataSet, Message> imported = ImportDataFile(command.data_file, command.delimiter, import_options);
  if (const Message* message = std::get_if<Message>(&imported)) {
    Tell(err, MessageLine(*message));
    return kExitMessage;
  }
  const DataSet& data = std::get<DataSet>(imported);
  TellNotes(err, ImportNotes(data, import_options.short_lines_missing, kImportChoiceNames));
  if (command.list_variables) return WriteOutput(out, err, VariablesListing(data)) ? kExitRan : kExitMessage;

  const CatalogEntry& entry = *FindAnalysis(command.analysis);
  std::variant<AnalysisChoices, CommandLineError> checked = ChoicesFor(command, data, entry);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&checked)) return UsageFailure(err, *error);
  std::get<AnalysisChoices>(checked).threads = threads;

  // The run is computed once; the report, and with --plot the graph, are
  // made from it.
  StringSink log;
  log.Append(ImportReport(command.data_file, data));
  const AnalysisOutcome outcome = RunAndReport(entry, data, std::get<AnalysisChoices>(checked), log, command.data_file);
  TellNotes(err, outcome.Notes);
  // An invalid entry the run read refuses the data as the import would, so
  // that standard output holds nothing, the import report neither.
  const bool data_refused = outcome.Stopped && outcome.Stopped->title == kDataEditorTitle;
  const bool written = data_refused || WriteOutput(out, err, log.Text());
  if (outcome.Stopped) Tell(err, MessageLine(*outcome.Stopped));
  if (!written || outcome.Stopped) return kExitMessage;
  if (command.plot_file) {
    const PlotData plot = PlotOf(*FindGraph(entry, command.plot_kind), *outcome.Run);
    const PlotSize size = command.plot_size.value_or(DefaultPlotSize(plot));
    if (const std::optional<Message> unwritten = write_plot(plot, *command.plot_file, size)) {
      Tell(err, MessageLine(*unwritten));
      return kExitMessage;
    }
  }
  if (command.results_file) {
    const std::string& target = *command.results_file;
    const std::variant<std::vector<std::string>, Message> folders = MakeResultsFolders(target);
    if (const Message* unmade = std::get_if<Message>(&folders)) {
      Tell(err, MessageLine(*unmade));
      return kExitMessage;
    }
    const std::vector<std::string>& made = std::get<std::vector<std::string>>(folders);
    if (const std::optional<Message> unwritten =
            WriteRunExport(*outcome.Run, target, ExportFormatOf(target), render_svg)) {
      RemoveEmptyFolders(made);
      Tell(err, MessageLine(*unwritten));
      return kExitMessage;
    }
    if (!made.empty()) TellNotes(err, {FoldersMadeNote(made)});
  }
  return kExitRan;
}

}  // namespace quarn
