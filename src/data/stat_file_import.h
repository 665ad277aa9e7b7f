#pragma once

#include <optional>
#include <string>
#include <variant>

#include "data/data_set.h"
#include "data/message.h"

namespace quarn {

// The data files of statistics packages that the import reads through ReadStat.
enum class StatFileKind { Sav, Zsav, Por, Dta, Sas7bdat, Xpt };

// The kind a file's extension names (case ignored); none for a text file.
std::optional<StatFileKind> StatFileKindOf(const std::string& path);

// Reads an SPSS, Stata or SAS data file: each numeric variable a column,
// every kind of missing value (system, tagged, SPSS user-defined) missing,
// each string variable a column of text codes, the variable names kept.
// `keep_user_missing` keeps the codes an SPSS file declares missing as values.
std::variant<DataSet, Message> ImportStatFile(const std::string& path, StatFileKind kind,
                                              bool keep_user_missing = false);

// The same reading with every value delivered by ReadStat: how every other
// kind of file, and a .sav file whose cases the import does not decode
// itself, is read. The decoded cases must agree with it.
std::variant<DataSet, Message> ImportStatFileThroughReadStat(const std::string& path, StatFileKind kind,
                                                             bool keep_user_missing = false);

// The package a kind of file comes from: "SPSS", "Stata" or "SAS".
const char* PackageOf(StatFileKind kind);

}  // namespace quarn
