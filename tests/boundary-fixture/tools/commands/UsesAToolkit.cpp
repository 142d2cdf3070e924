// A tool that includes a toolkit header: the boundary check must refuse it.
#include <gtk/gtk.h>
