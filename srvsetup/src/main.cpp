// srvsetup: the server setup program.
#include <mfc/app.h>

#include "setup_app.h"

// The program's one application object.
srvsetup::CSetupApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
