// The Windows program as a Windows board starts it: DOOR32.SYS of comm type 2 naming the caller's
// socket, made inheritable, and obc-appgen.exe started with handles inherited (the way Mystic and
// EleBBS document their DOOR32 doors). Run under wine, whose Winsock does not give a child the
// socket: the handle arrives (WriteFile on it works), but send() and getsockopt() on it answer
// WSAENOTSOCK, so the door can only refuse, and must do so clearly and log it.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "windows/support/caller_pair.hpp"

#ifndef OBC_WINDOWS_PROGRAM
#error "OBC_WINDOWS_PROGRAM names obc-appgen.exe"
#endif

namespace obc {
namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DoorOverSocket : public CallerPair {
protected:
    void SetUp() override {
        CallerPair::SetUp();
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        folder_ = std::string(temp) + "obc-door-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
    }

    void TearDown() override {
        DeleteFileA((folder_ + "\\DOOR32.SYS").c_str());
        DeleteFileA((folder_ + "\\errors.txt").c_str());
        DeleteFileA((folder_ + "\\applications\\door.log").c_str());
        RemoveDirectoryA((folder_ + "\\applications\\Sir_Jd").c_str());
        RemoveDirectoryA((folder_ + "\\applications").c_str());
        RemoveDirectoryA(folder_.c_str());
        CallerPair::TearDown();
    }

    // The door started on the caller's socket; its exit status, its standard error kept.
    DWORD startDoor() {
        SetHandleInformation(reinterpret_cast<HANDLE>(door_), HANDLE_FLAG_INHERIT,
                             HANDLE_FLAG_INHERIT);
        std::ofstream(folder_ + "\\DOOR32.SYS", std::ios::binary)
            << "2\r\n"
            << door_
            << "\r\n38400\r\nFake Board 1.0\r\n17\r\nJohn Doe\r\nSir Jd\r\n20\r\n30\r\n1\r\n4\r\n";
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const HANDLE errors =
            CreateFileA((folder_ + "\\errors.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                        &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        startup.hStdOutput = errors;
        startup.hStdError = errors;
        std::string command =
            std::string("\"") + OBC_WINDOWS_PROGRAM + "\" --door DOOR32.SYS --spool applications";
        PROCESS_INFORMATION process{};
        const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, folder_.c_str(), &startup, &process);
        CloseHandle(errors);
        if (started == 0) {
            ADD_FAILURE() << "cannot start " << command << ": " << GetLastError();
            return 999;
        }
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 20'000), WAIT_OBJECT_0);
        DWORD status = 999;
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return status;
    }

    std::string folder_;
};

TEST_F(DoorOverSocket, UnderWineTheInheritedSocketIsNoSocketAndTheDoorSaysSo) {
    const std::string handle = std::to_string(door_);
    EXPECT_EQ(startDoor(), 1u);
    EXPECT_EQ(fileText(folder_ + "\\errors.txt"),
              "obc-appgen: no connection to the caller: the drop file's handle " + handle +
                  " is no socket here\n");
    const std::string log = fileText(folder_ + "\\applications\\door.log");
    EXPECT_NE(log.find(" node 4 caller Sir_Jd kind - ended: no connection to the caller: the "
                       "drop file's handle " +
                       handle + " is no socket here\n"),
              std::string::npos)
        << log;
    // The caller was sent nothing: the board still has the connection as it was.
    u_long waiting = 1;
    ioctlsocket(caller_, FIONREAD, &waiting);
    EXPECT_EQ(waiting, 0u);
}

}  // namespace
}  // namespace obc
