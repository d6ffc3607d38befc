/*
 * Forward declarations and shared_ptr aliases let headers name the runtime's types without
 * including their definitions. Code that creates such an object or calls its members still needs
 * the full header.
 */
#pragma once

#include <memory>

namespace pf {

class Runtime;
class Object;
class EventDispatcher;
class DisplayObject;
class DisplayObjectContainer;
class Sprite;
class Shape;
class Stage;
class Graphics;
class TextField;
class RenderContext;

using ObjectPtr = std::shared_ptr<Object>;
using DisplayObjectPtr = std::shared_ptr<DisplayObject>;
using DisplayObjectContainerPtr = std::shared_ptr<DisplayObjectContainer>;
using SpritePtr = std::shared_ptr<Sprite>;
using ShapePtr = std::shared_ptr<Shape>;
using StagePtr = std::shared_ptr<Stage>;
using TextFieldPtr = std::shared_ptr<TextField>;

} // namespace pf
