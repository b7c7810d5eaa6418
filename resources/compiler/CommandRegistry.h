// The command registry (resources/Commands.txt) turned into the command
// manager's tables and the header of command numbers.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace tavelmir {

struct TCommandRegistryOutput {
  // name, type, bytes
  std::vector<std::tuple<std::string, std::string, std::vector<uint8_t>>> Resources;
  std::string Header;     // CommandNumbers.h
  std::string RuleTable;  // CommandRuleTable.inc: {command, enable rule, check rule, argument},
};

// Raises EError naming the file and line for any mistake.
TCommandRegistryOutput CompileCommandRegistry(const std::string& file);

// "Ctrl+K, Y" as the hot key manager's key code: shift state in bits 0-7
// (Shift 1, Alt 2, Ctrl 4), virtual key in 8-15, second key in 16-23.
// Raises EError for a key name it does not know.
uint32_t ParseKeyText(const std::string& text);

}  // namespace tavelmir
