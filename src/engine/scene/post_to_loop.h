#pragma once
// How a worker thread hands its completion to the event loop. In the app it is Engine::post;
// tests pass a queue they drain themselves.
#include <functional>

namespace engine {

using PostToLoop = std::function<void(std::function<void()>)>;

}  // namespace engine
