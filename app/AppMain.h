#pragma once

// Runs the app: makes the application object and the phone window, then the event loop.
int tavrendoMain(int argc, char** argv);
