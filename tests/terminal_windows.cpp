#include "terminal.h"

#include "program.h"
#include "win32.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// The pseudo console came with Windows 10 1809 and Server 2019. It is
// looked up when the tests run, so that they still start on an older
// system and say why they are skipped.
struct PseudoConsoleCalls {
    decltype(&CreatePseudoConsole) create = nullptr;
    decltype(&ClosePseudoConsole) close = nullptr;
};

template <class Call> Call look_up(HMODULE module, const char* name)
{
    // Through a function type of no arguments, as GCC asks for a cast
    // between function types.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const PseudoConsoleCalls& pseudo_console()
{
    static const PseudoConsoleCalls calls = [] {
        const HMODULE kernel = GetModuleHandleA("kernel32.dll");
        return PseudoConsoleCalls{
            look_up<decltype(&CreatePseudoConsole)>(kernel, "CreatePseudoConsole"),
            look_up<decltype(&ClosePseudoConsole)>(kernel, "ClosePseudoConsole")};
    }();
    return calls;
}

// Stands in for the console a test started from Windows' own console has
// and one run by CTest under Wine lacks: Wine's pseudo console serves only
// a caller with a console of its own. On Windows a new console would open
// a window, so only Wine gets one.
void have_a_console_of_its_own()
{
    static const bool done = [] {
        const bool wine
            = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
        if (wine) {
            FreeConsole();
            AllocConsole();
        }
        return true;
    }();
    static_cast<void>(done);
}

} // namespace

struct Terminal::Session {
    HPCON console = nullptr;
    Handle keyboard; // what the test types
    Handle screen; // what the pseudo console sends
    Handle process;
    // ReadFile on the pipe blocks, so the screen is read on a thread of its
    // own, from the start, so that the console never waits for its reader.
    std::thread reader;
    std::mutex mutex;
    std::condition_variable changed;
    std::string sent;
    bool screen_closed = false;

    void read_screen()
    {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(screen.get(), buffer, static_cast<DWORD>(sizeof buffer), &n, nullptr)
            && n > 0) {
            const std::lock_guard<std::mutex> lock(mutex);
            sent.append(buffer, n);
            changed.notify_all();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        screen_closed = true;
        changed.notify_all();
    }

    bool ends_in_time() const
    {
        return WaitForSingleObject(process.get(), static_cast<DWORD>(longest_wait_in_ms))
            == WAIT_OBJECT_0;
    }

    // Closes the pseudo console, never on the reading thread: before
    // Windows 11 24H2 the call waits until its output has been read.
    void close_console()
    {
        if (console != nullptr)
            pseudo_console().close(console);
        console = nullptr;
        if (reader.joinable())
            reader.join();
    }
};

Terminal::Terminal(const TerminalStart& start)
    : session_(std::make_unique<Session>())
{
    Session& s = *session_;
    if (!missing().empty())
        return;
    have_a_console_of_its_own();

    HANDLE keys_read = nullptr;
    HANDLE keys_write = nullptr;
    HANDLE screen_read = nullptr;
    HANDLE screen_write = nullptr;
    if (!CreatePipe(&keys_read, &keys_write, nullptr, 0))
        return;
    const Handle console_keys(keys_read);
    s.keyboard = Handle(keys_write);
    if (!CreatePipe(&screen_read, &screen_write, nullptr, 0))
        return;
    const Handle console_screen(screen_write);
    s.screen = Handle(screen_read);
    // The pseudo console keeps its own copies of its ends of the pipes.
    if (FAILED(pseudo_console().create(
            COORD{80, 25}, console_keys.get(), console_screen.get(), 0, &s.console))) {
        s.console = nullptr;
        return;
    }
    s.reader = std::thread([&s] { s.read_screen(); });

    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size))
        return;
    STARTUPINFOEXA startup{};
    startup.StartupInfo.cb = static_cast<DWORD>(sizeof startup);
    startup.lpAttributeList = list;
    PROCESS_INFORMATION started{};
    const std::string& program = program_under_test();
    const char* application = program.c_str();
    std::string command_line = quoted(program);
    for (const std::string& argument : start.arguments)
        command_line += ' ' + quoted(argument);
    // Handles given for the standard streams replace all three, and this
    // process holds none of the pseudo console's to give for the others. So
    // the command processor opens the file, and starts the program with the
    // console's other streams, as it does for a user.
    if (!start.input_file.empty())
        command_line += " <" + quoted(start.input_file);
    if (!start.output_file.empty())
        command_line += " >" + quoted(start.output_file);
    if (!start.input_file.empty() || !start.output_file.empty()) {
        application = std::getenv("COMSPEC");
        command_line = quoted(application != nullptr ? application : "cmd.exe") + " /d /s /c \""
            + command_line + "\"";
    }
    // No handle is inherited: the program's standard streams are those of
    // the pseudo console.
    if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, s.console,
            sizeof s.console, nullptr, nullptr)
        && CreateProcessA(application, command_line.data(), nullptr, nullptr, FALSE,
            EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &started)) {
        s.process = Handle(started.hProcess);
        CloseHandle(started.hThread);
    }
    DeleteProcThreadAttributeList(list);
}

Terminal::~Terminal()
{
    Session& s = *session_;
    if (s.process.get() != nullptr && WaitForSingleObject(s.process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(s.process.get(), 1);
        WaitForSingleObject(s.process.get(), INFINITE);
    }
    s.close_console();
}

std::string Terminal::missing()
{
    if (pseudo_console().create == nullptr || pseudo_console().close == nullptr)
        return "this Windows has no pseudo console: CreatePseudoConsole came with Windows 10 "
               "1809 and Windows Server 2019";
    return "";
}

bool Terminal::started() const { return session_->process.get() != nullptr; }

void Terminal::type(const std::string& keys)
{
    // The pseudo console reads its keys as they come, and a few always fit
    // the pipe.
    DWORD n = 0;
    WriteFile(session_->keyboard.get(), keys.data(), static_cast<DWORD>(keys.size()), &n, nullptr);
}

std::string Terminal::output_once(const std::function<bool(const std::string&)>& shows)
{
    Session& s = *session_;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait_for(lock, longest_wait, [&] { return s.screen_closed || shows(s.sent); });
    return s.sent;
}

std::string Terminal::output_at_end()
{
    Session& s = *session_;
    if (s.ends_in_time())
        s.close_console();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.sent;
}

bool Terminal::still_running()
{
    return WaitForSingleObject(session_->process.get(), 0) == WAIT_TIMEOUT;
}

int Terminal::exit_status()
{
    DWORD code = 0;
    if (!session_->ends_in_time() || !GetExitCodeProcess(session_->process.get(), &code))
        return -1;
    return static_cast<int>(code);
}
