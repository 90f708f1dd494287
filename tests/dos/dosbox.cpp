/*
 * Builds a folder for one DOS run, lets DOSBox work in it and turns what is left there into an
 * Outcome that the tests compare with stored pictures. RunInDosBox fills the subfolder "c", which
 * the generated dosbox.conf mounts as drive C:, and the script in that file's [autoexec] section
 * runs the program and records its status. Nothing passes between the two sides while DOSBox runs:
 * keys go in as KEYS.BIN, and screens, status and output are read only once the process has ended
 * or been killed. ExpectScreen works separately on a Screen and either checks it or rewrites the
 * expected files.
 */
#include "tests/dos/dosbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/emulated/page_picture.h"

extern char** environ;

namespace z7dos {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so a run that never got as far as
    // writing STATUS.TXT ends with an empty status, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

fs::path ExpectedFolder() {
    return fs::path(Z7_SOURCE_DIR) / "tests" / "dos" / "expected";
}

// The machine's settings: no sound, no MIDI, nothing that waits for a
// device; a fixed speed of about a fast 386.
std::string Configuration(const DosRun& run, const fs::path& folder) {
    std::ostringstream c;
    c << "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
      << "[dosbox]\nmachine=" << run.machine << "\nmemsize=16\n"
      << "captures=" << (folder / "dosbox-captures").string() << "\n"
      << "[render]\nframeskip=0\n"
      << "[cpu]\ncore=normal\ncputype=auto\ncycles=fixed 20000\n"
      << "[mixer]\nnosound=true\n"
      << "[midi]\nmpu401=none\nmididevice=none\n"
      << "[sblaster]\nsbtype=none\n"
      << "[gus]\ngus=false\n"
      << "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
      << "[joystick]\njoysticktype=none\n"
      << "[serial]\nserial1=disabled\nserial2=disabled\n"
      << "[dos]\nkeyboardlayout=none\n"
      << "[ipx]\nipx=false\n"
      << "[autoexec]\n"
      << "@echo off\n"
      << "mount c \"" << (folder / "c").string() << "\"\n"
      << "c:\n";
    for (const std::string& line : run.before)
        c << line << "\n";
    if (run.clearFirst)
        c << "cls\n";
    // Started after the commands in `before` and the CLS, directly ahead of the program.
    if (run.capture)
        c << "CAPTURE\n";
    c << run.program;
    if (!run.arguments.empty())
        c << " " << run.arguments;
    // IF ERRORLEVEL n holds for every status of n or more, so the tests must go from high to low.
    // Status 1 fails the first four and matches the fifth; 200 is caught by the test for 3 and
    // becomes "other". The test for 239 comes first so that only exactly 238 counts as
    // "exhausted".
    c << "\n"
      << "IF ERRORLEVEL 239 GOTO other\n"
      << "IF ERRORLEVEL 238 GOTO exhausted\n"
      << "IF ERRORLEVEL 3 GOTO other\n"
      << "IF ERRORLEVEL 2 GOTO two\n"
      << "IF ERRORLEVEL 1 GOTO one\n"
      << "ECHO 0>STATUS.TXT\n"
      << "GOTO end\n"
      << ":one\n"
      << "ECHO 1>STATUS.TXT\n"
      << "GOTO end\n"
      << ":two\n"
      << "ECHO 2>STATUS.TXT\n"
      << "GOTO end\n"
      << ":exhausted\n"
      << "ECHO exhausted>STATUS.TXT\n"
      << "GOTO end\n"
      << ":other\n"
      << "ECHO other>STATUS.TXT\n"
      << ":end\n";
    for (const std::string& line : run.after)
        c << line << "\n";
    // Without `capture` the program runs with no resident part, and CAPTURE is started only here,
    // still ahead of the closing SNAP.
    if (!run.capture)
        c << "CAPTURE\n";
    c << "SNAP\n"
      << "exit\n";
    return c.str();
}

// ECHO ends its line with CR LF, so STATUS.TXT holds "0\r\n" and becomes "0" here.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Runs DOSBox, killing it by its process id when the time is up.
bool RunDosBoxProcess(const fs::path& folder, int timeLimitSeconds) {
    std::vector<std::string> environment;
    // Inherited values of the three variables set below are left out: with two entries of one
    // name, a lookup usually finds the first, which would be the inherited one.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
            entry.rfind("SDL_AUDIODRIVER=", 0) != 0)
            environment.push_back(entry);
    }
    // DOSBox writes its own settings file under $HOME: keep that in the run's folder.
    environment.push_back("HOME=" + folder.string());
    environment.push_back("SDL_VIDEODRIVER=dummy");
    environment.push_back("SDL_AUDIODRIVER=dummy");
    // The pointers go straight into the strings of `environment`, so they are taken only once that
    // vector is complete; a later push_back could move the strings.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string conf = (folder / "dosbox.conf").string();
    std::string log = (folder / "dosbox.log").string();
    std::vector<std::string> arguments = {"dosbox", "-conf", conf, "-exit"};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added: descriptor 1 must be the log before 2 is made a
    // copy of it, so that both streams end up in dosbox.log.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "dosbox", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
    int status = 0;
    for (;;) {
        // WNOHANG makes this return 0 while DOSBox still runs, which leaves room to check the
        // deadline every 20 ms. Any end counts as finished; the exit status is not looked at.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waits for the killed process to be gone, so that no zombie stays and nothing writes
            // to the folder while it is read and removed.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

std::string Screen::Text() const {
    return platform::emulated::PageText(cells.data());
}

std::string Screen::Attributes() const {
    return platform::emulated::PageAttributes(cells.data());
}

std::string Screen::Cursor() const {
    // Stored row 5, column 7 reads "cursor row 6 column 8".
    return "cursor row " + std::to_string(cursorRow + 1) + " column " +
           std::to_string(cursorColumn + 1) + "\n";
}

fs::path DosBuildFolder() {
    if (const char* folder = std::getenv("Z7_DOS_BUILD"))
        return folder;
    return fs::path(Z7_DOS_BUILD_DIR);
}

Outcome RunInDosBox(const DosRun& run, int timeLimitSeconds) {
    Outcome outcome;
    std::string pattern = (fs::temp_directory_path() / "z7dos-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "no temporary folder";
        return outcome;
    }
    fs::path folder = pattern;
    fs::path drive = folder / "c";
    fs::create_directories(drive);

    for (const char* program : {"Z7MENU.COM", "CAPTURE.COM", "SNAP.COM", "KEYS.COM", "PCTEST.COM",
                                "FINDTEST.COM", "MOUSE.COM"}) {
        fs::path from = DosBuildFolder() / program;
        if (fs::exists(from))
            fs::copy_file(from, drive / program);
    }
    for (const auto& [name, contents] : run.files)
        WriteAll(drive / name, contents);
    std::string keyFile;
    // Two bytes a key, character first: kEnter becomes 0D 1C. Without keys the file is still
    // written, but empty.
    for (Key key : run.keys) {
        keyFile += static_cast<char>(key.character);
        keyFile += static_cast<char>(key.scan);
    }
    WriteAll(drive / "KEYS.BIN", keyFile);
    WriteAll(folder / "dosbox.conf", Configuration(run, folder));

    // A run that timed out is collected like any other, so its log and the screens captured so far
    // can explain the failure.
    outcome.finished = RunDosBoxProcess(folder, timeLimitSeconds);
    outcome.log = ReadAll(folder / "dosbox.log");
    outcome.status = Trimmed(ReadAll(drive / "STATUS.TXT"));

    std::vector<fs::path> captures;
    for (const auto& entry : fs::directory_iterator(drive)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("CAP", 0) == 0 && entry.path().extension() == ".BIN")
            captures.push_back(entry.path());
        else if (entry.path().extension() != ".COM" && name != "KEYS.BIN" && !run.files.count(name))
            outcome.files[name] = ReadAll(entry.path());
    }
    // directory_iterator promises no order, and the tests pick screens by index.
    std::sort(captures.begin(), captures.end());
    for (const fs::path& path : captures) {
        std::string bytes = ReadAll(path);
        Screen screen;
        // A capture is 4004 bytes: 4000 of cells, then cursor column, cursor row, page and mode.
        // One of another size fails the test and is skipped, which moves the later screens down an
        // index.
        if (bytes.size() != screen.cells.size() + 4) {
            ADD_FAILURE() << path << " is " << bytes.size() << " bytes";
            continue;
        }
        std::copy_n(bytes.begin(), screen.cells.size(), screen.cells.begin());
        screen.cursorColumn = static_cast<uint8_t>(bytes[4000]);
        screen.cursorRow = static_cast<uint8_t>(bytes[4001]);
        screen.page = static_cast<uint8_t>(bytes[4002]);
        screen.mode = static_cast<uint8_t>(bytes[4003]);
        outcome.screens.push_back(screen);
    }
    if (std::getenv("Z7_KEEP_DOS_RUNS"))
        std::fprintf(stderr, "DOSBox run kept in %s\n", folder.c_str());
    else
        fs::remove_all(folder);
    return outcome;
}

void ExpectScreen(const Screen& screen, const std::string& name, bool attributes) {
    fs::path text = ExpectedFolder() / (name + ".txt");
    fs::path attr = ExpectedFolder() / (name + ".attr");
    std::string actualText = screen.Text() + screen.Cursor();
    // In this mode nothing is compared, and the files are written into the source tree. Without
    // `attributes` an existing .attr file stays as it was.
    if (std::getenv("Z7_UPDATE_DOS_PICTURES")) {
        fs::create_directories(ExpectedFolder());
        WriteAll(text, actualText);
        if (attributes)
            WriteAll(attr, screen.Attributes());
        return;
    }
    // A failed ASSERT leaves only this function; the calling test goes on with its next check.
    ASSERT_TRUE(fs::exists(text)) << "no expected picture " << text;
    EXPECT_EQ(ReadAll(text), actualText) << "screen " << name;
    if (attributes) {
        ASSERT_TRUE(fs::exists(attr)) << "no expected attributes " << attr;
        EXPECT_EQ(ReadAll(attr), screen.Attributes()) << "attributes of " << name;
    }
}

} // namespace z7dos
