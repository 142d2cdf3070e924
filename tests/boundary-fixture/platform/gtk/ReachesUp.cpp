// A toolkit that reaches up into the form it shows: the boundary check must refuse it.
#include "settingform/OptionForm.h"
