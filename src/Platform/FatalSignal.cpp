#include "Platform/FatalSignal.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform
{
const char* const kCrashStackFile = "stack.txt";
const char* const kCrashMapsFile = "maps.txt";

namespace
{
const char kTimePlaceholder[] = "00000000T000000";

/// Everything HandOverCrash needs, made before the crash: the handler only
/// writes the time into the folder's argument and reads the rest.
struct HandOver
{
    bool ready = false;
    std::vector<std::string> store; ///< the arguments; store[1] holds the folder
    std::vector<char*> args;
    size_t folderAt = 0; ///< where the folder's path starts in store[1]
    size_t timeAt = 0;   ///< where its time starts
    long utcOffset = 0;  ///< of the local time, as at preparation
    int lastDescriptor = 65536;
};
HandOver handOver;

void* frames[256]; // deep enough for the toolkit's drawing under a dialog
char pathBuffer[8192];
char copyBuffer[8192];

/// Writes `value` as `width` decimal digits.
void PutDigits(char* out, long value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
}

/// YYYYMMDDTHHMMSS of `seconds` since the epoch (in the zone they are
/// counted in), without the C library's time functions: they take locks.
void FormatTime(long long seconds, char* out)
{
    long long days = seconds / 86400;
    long daySeconds = static_cast<long>(seconds % 86400);
    if (daySeconds < 0) {
        daySeconds += 86400;
        --days;
    }
    // Days to a civil date (the proleptic Gregorian calendar).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long day = static_cast<long>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const long month = static_cast<long>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const long year = static_cast<long>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    PutDigits(out, year, 4);
    PutDigits(out + 4, month, 2);
    PutDigits(out + 6, day, 2);
    out[8] = 'T';
    PutDigits(out + 9, daySeconds / 3600, 2);
    PutDigits(out + 11, daySeconds / 60 % 60, 2);
    PutDigits(out + 13, daySeconds % 60, 2);
}

/// `folder`/`name` in pathBuffer; null when it does not fit.
const char* PathIn(const char* folder, const char* name)
{
    const size_t folderLength = strlen(folder);
    const size_t nameLength = strlen(name);
    if (folderLength + 1 + nameLength + 1 > sizeof pathBuffer)
        return nullptr;
    memcpy(pathBuffer, folder, folderLength);
    pathBuffer[folderLength] = '/';
    memcpy(pathBuffer + folderLength + 1, name, nameLength + 1);
    return pathBuffer;
}

int CreatePrivateFile(const char* folder, const char* name)
{
    const char* path = PathIn(folder, name);
    return path ? open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
}

/// The frames of the calling thread, one line each (module, symbol when the
/// module exports one, offset, address): no memory is allocated for them.
void WriteStack(const char* folder)
{
    const int fd = CreatePrivateFile(folder, kCrashStackFile);
    if (fd < 0)
        return;
    backtrace_symbols_fd(frames, backtrace(frames, sizeof frames / sizeof frames[0]), fd);
    close(fd);
}

/// The process's memory map: where each module was loaded, for naming the
/// frames afterwards.
void WriteMaps(const char* folder)
{
    const int in = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    const int out = CreatePrivateFile(folder, kCrashMapsFile);
    for (ssize_t n; in >= 0 && out >= 0 && (n = read(in, copyBuffer, sizeof copyBuffer)) > 0;)
        if (write(out, copyBuffer, static_cast<size_t>(n)) != n)
            break;
    if (in >= 0)
        close(in);
    if (out >= 0)
        close(out);
}

int LastDescriptor()
{
    struct rlimit limit = {};
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                   limit.rlim_cur < 65536
               ? static_cast<int>(limit.rlim_cur)
               : 65536;
}

/// Starts `args` with async-signal-safe calls only. _Fork, unlike fork, runs
/// no fork handlers: the allocator's would wait for a lock the interrupted
/// code may hold.
bool Spawn(char* const* args, int lastDescriptor)
{
    const pid_t pid = _Fork();
    if (pid != 0)
        return pid > 0;
    // The handler runs with the fatal signal blocked, and exec keeps the mask.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A lock or a socket left open here would outlive the crashed process.
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
#endif
        for (int fd = 3; fd < lastDescriptor; ++fd)
            close(fd);
    execv(args[0], args);
    _exit(127);
}

void Point(HandOver& made)
{
    made.args.clear();
    for (std::string& arg : made.store)
        made.args.push_back(arg.data());
    made.args.push_back(nullptr);
}
} // namespace

void EndProcessAfter(unsigned seconds)
{
    signal(SIGALRM, SIG_DFL);
    alarm(seconds);
}

bool StartFromFatalSignal(const std::vector<wxString>& argv)
{
    if (argv.empty())
        return false;
    HandOver made;
    for (const wxString& arg : argv)
        made.store.emplace_back(arg.utf8_str());
    Point(made);
    return Spawn(made.args.data(), LastDescriptor());
}

void PrepareCrashHandOver(const wxString& program, const wxString& folderOption,
                          const std::vector<wxString>& moreArgs, const wxString& folderPrefix)
{
    HandOver made;
    const std::string option(folderOption.utf8_str());
    const std::string prefix(folderPrefix.utf8_str());
    made.store.emplace_back(program.utf8_str());
    made.store.push_back(option + prefix + kTimePlaceholder);
    for (const wxString& arg : moreArgs)
        made.store.emplace_back(arg.utf8_str());
    made.folderAt = option.size();
    made.timeAt = option.size() + prefix.size();
    const time_t now = time(nullptr);
    struct tm local = {};
    if (localtime_r(&now, &local))
        made.utcOffset = local.tm_gmtoff;
    made.lastDescriptor = LastDescriptor();
    // The first walk loads the unwinder's library, which a handler must not.
    backtrace(frames, 2);
    handOver.ready = false;
    handOver = std::move(made);
    Point(handOver); // after the move: a short string's characters move with it
    handOver.ready = true;
}

bool HandOverCrash()
{
    if (!handOver.ready)
        return false;
    char* folderArg = handOver.store[1].data();
    FormatTime(static_cast<long long>(time(nullptr)) + handOver.utcOffset,
               folderArg + handOver.timeAt);
    const char* folder = folderArg + handOver.folderAt;
    if (mkdir(folder, 0700) != 0)
        return false;
    // Started first, so that the user hears of the crash even if writing the
    // stack fails; it waits for this process to end before it reads.
    if (!Spawn(handOver.args.data(), handOver.lastDescriptor))
        return false;
    WriteStack(folder);
    WriteMaps(folder);
    return true;
}

bool WaitForParentEnd(long parent, double seconds)
{
    for (int i = 0; i < seconds * 20; ++i) {
        if (getppid() != parent)
            return true;
        usleep(50 * 1000);
    }
    return getppid() != parent;
}
} // namespace Platform
