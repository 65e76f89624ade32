/*
 * Registers the garage controller by name, with its three drop settings as fields and DriveCar as
 * the message that takes a spot number.
 */
#include "stages/garage/register.h"

#include "stages/garage/garage_obj.h"

namespace stages::garage {

void registerGarageComponents(eng::ComponentRegistry& r) {
    r.add<GarageObj>("GarageObj")
        .field("bounceHeight", &GarageObj::bounceHeight)
        .field("bounceTime", &GarageObj::bounceTime)
        .field("bounceStagger", &GarageObj::bounceStagger)
        .message("DriveCar", &GarageObj::DriveCar);
}

} // namespace stages::garage
