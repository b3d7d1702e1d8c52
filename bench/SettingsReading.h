#pragma once

/** The worst settings files the start-up check lets through, read the way
    the app reads them at start: each file is built at the check's limits,
    shown to pass the check, and timed through the app's own start path (the
    user kits file as a new processor opens it and the kit menus read it; the
    wrapper's file as the standalone app prepares it and restores the state
    it holds). Prints the time of each and the worst of all.
*/
namespace SettingsReading
{
/** Runs the reading benchmark; returns the worst time, the CPU time of the
    thread that reads, in seconds.
*/
double run();
} // namespace SettingsReading
