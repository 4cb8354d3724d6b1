// How the window host meets the X connection's failures: a lost display ends the program at once.
#pragma once

namespace engine {

// Installs Xlib's process-wide error handlers; to be called before the video system starts. A lost
// connection writes "<program name>: lost the connection to the display" and ends the process with
// status 1 on the spot: no teardown, destructor or exit handler may run, since each of them would
// talk to the dead connection (Xlib then waits for ever on replies that cannot come). A
// protocol error that SDL's own wakeup message can cause is ignored; any other goes to Xlib's
// handler as before.
void install_x11_error_handlers();

}  // namespace engine
