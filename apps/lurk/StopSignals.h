#pragma once
// SIGINT and SIGTERM end a run the way closing the window does: the frame loop stops at the
// next frame, and the screenshot, the state dump and the preferences are written as on any
// quit. Installed before the video and sound libraries start, so they keep ours instead of
// turning the signals into window events that a run without a window never reads. A second
// signal ends the process at once, for a run stuck inside one frame.
namespace lurk {

void CatchStopSignals();
bool StopSignalled();

}  // namespace lurk
