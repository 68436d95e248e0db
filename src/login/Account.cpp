#include "login/Account.h"
