#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>

#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/read_file.hpp"
#include "support/scratch_dir.hpp"
#include "window/x_session.hpp"

namespace obc::test {
namespace {

using namespace std::chrono_literals;

// A display number that no server answers on: neither its socket nor its lock file is there.
std::string deadDisplay() {
    for (int number = 4711;; ++number) {
        const std::string n = std::to_string(number);
        struct stat info {};
        if (::stat(("/tmp/.X11-unix/X" + n).c_str(), &info) != 0 &&
            ::stat(("/tmp/.X" + n + "-lock").c_str(), &info) != 0) {
            return ":" + n;
        }
    }
}

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> arguments;
    bool dead;         // DISPLAY names a display that is not there; else DISPLAY is unset
    bool inTerminal;   // run in a terminal; else with no controlling terminal at all
    std::string line;  // standard error's last line, "%s" where the dead display's name goes
};

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

// Without a display the window is not opened on one of SDL's drivers that show nothing: the
// program says at once what is missing, and ends with status 1.
TEST_P(NoDisplay, EndsAtOnceSayingWhatIsMissing) {
    const NoDisplayCase& c = GetParam();
    const ScratchDir home;
    const std::string display = deadDisplay();
    std::vector<std::string> env = programEnvironment(home.path());
    env.push_back("TERM=xterm-256color");
    // Also the folder where a Wayland display's socket would be, so that it is looked for there
    // quietly.
    env.push_back("XDG_RUNTIME_DIR=" + home.path().string());
    if (c.dead) {
        env.push_back("DISPLAY=" + display);
    }
    std::string expected = c.line;
    if (const auto at = expected.find("%s"); at != std::string::npos) {
        expected.replace(at, 2, display);
    }
    const auto started = SteadyClock::now();
    std::optional<ChildStatus> status;
    std::string errors;
    if (c.inTerminal) {
        SessionOptions options;
        options.arguments = c.arguments;
        options.environment = env;
        options.workingDirectory = home.path();
        options.separateOutputStreams = true;
        PtySession session(options);
        status = session.waitForEnd(2s);
        errors = session.standardError();
    } else {
        std::vector<std::string> argv = {OBC_APPGEN_PATH};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const std::string err = (home.path() / "stderr").string();
        const pid_t pid = spawnProgram(argv, env, home.path().string(), "/dev/null", err, true);
        if (const auto raw = waitForChild(pid, 2s)) {
            status = ChildStatus{*raw, {}};
        } else {
            ::kill(pid, SIGKILL);
            waitForChild(pid, 10s);
        }
        errors = readFile(err);
    }
    ASSERT_TRUE(status) << "still running after 2 s";
    EXPECT_LT(SteadyClock::now() - started, 2s);
    EXPECT_TRUE(status->exited() && status->exitCode() == 1) << status->describe();
    EXPECT_EQ(errors, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Window, NoDisplay,
    testing::Values(
        NoDisplayCase{"Unset",
                      {"--window"},
                      false,
                      true,
                      "obc-appgen: no display to open the window on: DISPLAY is unset\n"},
        NoDisplayCase{"Dead",
                      {"--window"},
                      true,
                      true,
                      "obc-appgen: no display to open the window on: DISPLAY is %s\n"},
        NoDisplayCase{"UnsetNoTerminal",
                      {},
                      false,
                      false,
                      "obc-appgen: no terminal to run on, and no display to open the window on: "
                      "DISPLAY is unset\n"},
        NoDisplayCase{"DeadNoTerminal",
                      {},
                      true,
                      false,
                      "obc-appgen: no terminal to run on, and no display to open the window on: "
                      "DISPLAY is %s\n"}),
    [](const testing::TestParamInfo<NoDisplayCase>& param) { return param.param.name; });

}  // namespace
}  // namespace obc::test
