#pragma once

namespace vorn::linux_host {

// `--daemonize`: the saver goes on in a child process while the command that started it
// returns as soon as the saver shows, as `swaylock -f` does. Idle daemons that wait for each
// command they run (swayidle -w) can then run the next ones, a locker's timeout and
// before-sleep, while the saver shows.
//
// Daemonize forks. It returns in the child, which runs the saver and calls SaverShows once
// its windows are up. The parent never returns: it ends with 0 when the child says so, or,
// when the child ends first (no display, say), with the child's exit code (128 + N after
// signal N), having let the child's own messages speak. A stop signal (SIGTERM, SIGINT,
// SIGHUP) the parent gets while it waits goes on to the child. The child stays in the
// parent's process group and session, so whatever ends that group ends the saver too.
//
// Call it on the main thread before any other thread starts and before a display connection
// is used (GTK's included): only the calling thread goes on in the child. A fork that fails
// runs the saver in this process, returning at once.
void Daemonize();

// Tells the waiting parent that the saver shows. Only the first call counts; without
// Daemonize it does nothing. Main thread.
void SaverShows();

}  // namespace vorn::linux_host
