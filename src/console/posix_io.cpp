#include "console/posix_io.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/run_time_error.h"

extern char** environ;

namespace orifice {

namespace {

constexpr std::size_t kSinkBuffer = 64 * 1024;

/// Signals that would cut a print job short, held back while one is handed over.
sigset_t job_signals() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGHUP);
    sigaddset(&s, SIGQUIT);
    return s;
}

/// Spawn attributes for a child: default signal dispositions and an empty mask,
/// whatever the program itself ignores or blocks.
struct ChildAttributes {
    posix_spawnattr_t attr;
    explicit ChildAttributes(bool own_process_group) {
        posix_spawnattr_init(&attr);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, sig);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (own_process_group) {
            // Out of the terminal's foreground group: Ctrl-C at the keyboard
            // does not cut the spooler off in the middle of a sheet.
            posix_spawnattr_setpgroup(&attr, 0);
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        posix_spawnattr_setflags(&attr, flags);
    }
    ~ChildAttributes() { posix_spawnattr_destroy(&attr); }
    ChildAttributes(const ChildAttributes&) = delete;
    ChildAttributes& operator=(const ChildAttributes&) = delete;
};

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

std::string first_line_of(int fd) {
    std::string text;
    char buf[512];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; text.size() < 4096 && (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void FdSink::write(std::string_view bytes) {
    buf_.append(bytes);
    if (buf_.size() >= kSinkBuffer) flush();
}

void FdSink::flush() {
    if (buf_.empty()) return;
    int err = broken_ ? 0 : write_all(fd_, buf_);
    buf_.clear();
    if (err != 0) {
        broken_ = true;
        if (report_) throw OutputFailure{"cannot write to " + name_ + ": " + std::strerror(err)};
    }
}

std::size_t FdSource::read(char* buf, std::size_t n) {
    for (;;) {
        ssize_t r = ::read(fd_, buf, n);
        if (r >= 0) return static_cast<std::size_t>(r);
        if (errno != EINTR) return 0;
        if (interrupted_) interrupted_();
    }
}

bool FdSource::unread(std::size_t n) {
    return lseek(fd_, -static_cast<off_t>(n), SEEK_CUR) != static_cast<off_t>(-1);
}

JobResult LpSpooler::submit(std::string_view job) {
    sigset_t held = job_signals(), before;
    sigprocmask(SIG_BLOCK, &held, &before);
    struct Restore {
        sigset_t mask;
        ~Restore() { sigprocmask(SIG_SETMASK, &mask, nullptr); }
    } restore{before};

    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {JobResult::Status::failed, std::string("pipe: ") + std::strerror(errno)};
    // lp's own messages are kept aside and shown in our one line.
    int messages = memfd_create("lp-messages", MFD_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (messages >= 0) posix_spawn_file_actions_adddup2(&actions, messages, STDERR_FILENO);
    ChildAttributes attributes(true);
    char arg0[] = "lp", arg1[] = "-s", arg2[] = "-o", arg3[] = "raw";
    char* argv[] = {arg0, arg1, arg2, arg3, nullptr};
    pid_t pid = 0;
    int spawn_error = posix_spawnp(&pid, "lp", &actions, &attributes.attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[0]);
    if (spawn_error != 0) {
        ::close(pipe_fds[1]);
        if (messages >= 0) ::close(messages);
        return {JobResult::Status::failed, std::string("cannot start lp: ") + std::strerror(spawn_error)};
    }

    int write_error = write_all(pipe_fds[1], job);
    ::close(pipe_fds[1]);
    int status = wait_for(pid);
    std::string said = messages >= 0 ? first_line_of(messages) : std::string();
    if (messages >= 0) ::close(messages);

    JobResult r;
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && write_error == 0) return r;
    r.status = JobResult::Status::failed;
    if (write_error == ENOSPC) r.status = JobResult::Status::no_space;
    if (write_error == EROFS || write_error == EACCES || write_error == EPERM) r.status = JobResult::Status::read_only;
    if (write_error == EPIPE) r.reason = "lp ended before it had taken the whole sheet";
    else if (write_error != 0) r.reason = std::string("writing to lp: ") + std::strerror(write_error);
    else if (status >= 0 && WIFSIGNALED(status)) r.reason = "lp was ended by signal " + std::to_string(WTERMSIG(status));
    else if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127) r.reason = "cannot start lp";
    else r.reason = "lp ended with exit status " + std::to_string(status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (!said.empty()) r.reason += ": " + said;
    return r;
}

CommandOutcome ShellRunner::run(const std::string& line) {
    // As system() does: the keyboard's interrupt goes to the command, not to us.
    struct sigaction ignore{}, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    ChildAttributes attributes(false);
    char arg0[] = "sh", arg1[] = "-c";
    char* argv[] = {arg0, arg1, const_cast<char*>(line.c_str()), nullptr};
    pid_t pid = 0;
    const int spawn_error = posix_spawn(&pid, shell_.c_str(), nullptr, &attributes.attr, argv, environ);
    if (spawn_error == 0) wait_for(pid);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (spawn_error == 0) return {};
    return {false,
            spawn_error == E2BIG ? std::string(kCommandTooLong) : std::string(std::strerror(spawn_error))};
}

}  // namespace orifice
