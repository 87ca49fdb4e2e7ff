#pragma once
/// The program's name and version as it shows them and writes them into
/// the messages it sends.

namespace korvan {

constexpr const char* kProgramName = "KORVAN";
constexpr const char* kProgramVersion = "1.31";

}  // namespace korvan
