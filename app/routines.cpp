// The calculator's routines as the program's entry hands them to the engine.
#include "app/app.h"

const app_routines plurimetra_routines{
    apply_project_settings, app_main,           build_date_text,
    build_host_id_text,     build_version_text, app_shutdown_hook,
};
