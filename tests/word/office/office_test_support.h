#pragma once
// Shared helpers of the office tests: fixtures, temporary folders and the engine processes of this test.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_folder.h"

namespace office_test {

using testing_support::FixtureDocuments;

// A fresh folder for one test, removed by the destructor; its files are named by text, as the
// engine takes them.
class TempFolder : public testing_support::TempFolder {
public:
    std::string operator/(const std::string& name) const { return (path() / name).string(); }
};

// The engine processes (soffice.bin) that this test process started and that still run.
std::vector<pid_t> OurEngineProcesses();

// True when the process exists and is not a zombie.
bool ProcessAlive(pid_t pid);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace office_test
