#include "batch/batch_run.h"

#include <string>
#include <variant>

#include "analysis/output_sink.h"
#include "batch/command_line.h"
#include "catalog.h"
#include "data/data_import.h"

namespace quarn {

namespace {

void Write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int UsageFailure(std::FILE* err, const CommandLineError& error) {
  Write(err, "quarn-batch: " + error.text + "\n\n" + UsageText());
  return kExitUsage;
}

// The desktop program shows the message in a box; here it is one line.
void Show(std::FILE* err, const Message& message) { Write(err, message.title + ": " + message.text + "\n"); }

}  // namespace

int RunBatch(const std::vector<std::string_view>& arguments, std::FILE* out, std::FILE* err) {
  const std::variant<BatchCommand, CommandLineError> parsed = ParseCommandLine(arguments);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&parsed)) return UsageFailure(err, *error);
  const BatchCommand& command = std::get<BatchCommand>(parsed);
  if (command.help) {
    Write(out, UsageText());
    return kExitRan;
  }

  std::variant<DataSet, Message> imported = ImportDataFile(command.data_file, command.delimiter);
  if (const Message* message = std::get_if<Message>(&imported)) {
    Show(err, *message);
    return kExitMessage;
  }
  const DataSet& data = std::get<DataSet>(imported);

  const CatalogEntry& entry = *FindAnalysis(command.analysis);
  const std::variant<AnalysisChoices, CommandLineError> choices =
      ChoicesFor(command, data.VariableCount(), entry.dialog == DialogKind::Groups);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&choices)) return UsageFailure(err, *error);

  StringSink log;
  log.Append(ImportReport(command.data_file, data));
  const std::optional<Message> stopped = RunAnalysis(entry, data, std::get<AnalysisChoices>(choices), log);
  Write(out, log.Text());
  if (stopped) {
    Show(err, *stopped);
    return kExitMessage;
  }
  return kExitRan;
}

}  // namespace quarn
