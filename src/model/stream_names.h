#pragma once
// The names our writer puts into streams. Readers never look at them (a
// record is recognised by its member layout); they only have to be one name
// per class within a stream. The system library's names of the generic
// lists and of the jagged int array are the format's own, so any reader of
// the format resolves them.
namespace knotwork::stream_names {

inline constexpr const char* kGameLibrary = "Knotwork, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kEngineLibrary = "Knotwork.Engine, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kVector3 = "Knotwork.Engine.Vector3";
inline constexpr const char* kVector3Array = "Knotwork.Engine.Vector3[]";
inline constexpr const char* kJaggedInt32 = "System.Int32[][]";
inline constexpr const char* kStringList =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
inline constexpr const char* kInt32List =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

}  // namespace knotwork::stream_names
