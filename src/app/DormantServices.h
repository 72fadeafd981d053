#pragma once
// Joins the dormant pet economy and the toast texts by id to the running program: the pet
// manager's alert, toasts, network test and screen name come from the current controller, and
// the toast root layer reads its texts from the toast-text manager. Nothing opens the economy.
#include "src/app/models/pet/PetManager.h"

namespace app {

class Manager;

// The pet manager's services on the current controller and the program's managers.
pet::PetServices programPetServices();
// The pet manager's module with those services, made on first use like the others.
void installPetManager(Manager& registry, pet::PetServices services = programPetServices());
void installDormantServices();

}  // namespace app
