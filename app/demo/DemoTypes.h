#pragma once
// The demo scene's own components.
namespace demo {

void RegisterDemoTypes();

}  // namespace demo
