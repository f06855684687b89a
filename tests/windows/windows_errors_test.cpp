/*
 * Checks that messageForWindowsError turns a Windows error code, together with the file step that
 * met it, into the expected fixed message. The rows of the table run through one parameterised
 * test body, and each is named after its case, as in Table/WindowsErrors.MapToTheFixedMessage/crc.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "appfile/windows/windows_errors.hpp"

namespace obc {
namespace {

struct WindowsErrorCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::uint32_t code;  // GetLastError, as winerror.h numbers it
    // The same code can mean different things at different steps: 112 is "Disk full" at write and
    // sync, but "Too many files" at create.
    FileStep step;
    // A view is enough here, since the rows point at string literals, which live as long as the
    // program.
    std::string_view message;
};

class WindowsErrors : public ::testing::TestWithParam<WindowsErrorCase> {};

TEST_P(WindowsErrors, MapToTheFixedMessage) {
    const WindowsErrorCase& c = GetParam();
    EXPECT_EQ(messageForWindowsError(c.code, c.step), c.message);
}

// Several codes share a message, as 3, 123, 267 and 206 all give "Path not found", so a wrong row
// shows by its name rather than by its text.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsErrors,
    ::testing::Values(
        WindowsErrorCase{"disk_full_writing", 112, FileStep::write, "Disk full"},
        WindowsErrorCase{"disk_full_flushing", 112, FileStep::sync, "Disk full"},
        WindowsErrorCase{"handle_disk_full", 39, FileStep::write, "Disk full"},
        WindowsErrorCase{"quota_exceeded", 1295, FileStep::write, "Disk full"},
        WindowsErrorCase{"no_room_for_an_entry", 112, FileStep::create, "Too many files"},
        WindowsErrorCase{"sharing_violation", 32, FileStep::lock, "Permission denied"},
        WindowsErrorCase{"write_protected", 19, FileStep::create, "Permission denied"},
        WindowsErrorCase{"not_ready", 21, FileStep::openExisting, "Disk not ready"},
        WindowsErrorCase{"crc", 23, FileStep::write, "Device I/O error"},
        WindowsErrorCase{"io_device", 1117, FileStep::write, "Device I/O error"},
        WindowsErrorCase{"device_not_connected", 1167, FileStep::create, "Device unavailable"},
        WindowsErrorCase{"access_denied", 5, FileStep::create, "Path/File access error"},
        WindowsErrorCase{"already_exists", 183, FileStep::replace, "Path/File access error"},
        WindowsErrorCase{"path_not_found", 3, FileStep::openExisting, "Path not found"},
        WindowsErrorCase{"invalid_name", 123, FileStep::openExisting, "Path not found"},
        WindowsErrorCase{"directory_name", 267, FileStep::create, "Path not found"},
        WindowsErrorCase{"name_too_long", 206, FileStep::create, "Path not found"},
        WindowsErrorCase{"too_many_open_files", 4, FileStep::create, "Too many files"},
        WindowsErrorCase{"out_of_memory", 14, FileStep::create, "Out of memory"},
        WindowsErrorCase{"replaced_file_not_removed", 1175, FileStep::replace,
                         "Path/File access error"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace obc
