#pragma once
// Object streams: the byte format of every level and save file. One stream
// holds one object graph: a header naming the root, library records, class
// records with their member values, arrays and strings, and an end record.
//
// The reader accepts what the game and other writers of the format produce
// for our records (see object_stream.cpp for the exact set) and rejects the
// rest. It is built for hostile input: any byte sequence gives a graph or a
// SerializationException, never a crash, and no length field is trusted
// beyond the bytes that remain.
//
// The writer produces header, libraries (each just before the first record
// that needs it), the root record with its values, then every referenced
// object breadth first in order of first reference, then the end record. The
// first object of a class carries the class description, later ones point
// at it; objects marked inlined (vectors in a position array) are written in
// place with negative ids; a string is written where it first occurs and
// referenced afterwards.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/object_graph.h"
#include "model/serialization_exception.h"

namespace knotwork {

ObjectGraph ReadObjectStream(std::span<const uint8_t> bytes);

// Throws SerializationException for a graph the format cannot carry (a
// primitive member without a primitive value, an inline cycle, ...).
std::vector<uint8_t> WriteObjectStream(const ObjectGraph& graph);

// Typed records: every record class has an overload of Serialize and a
// specialisation of Deserialize, which returns nullopt for a well-formed
// stream whose root is another record (and throws SerializationException
// for a damaged one).
template <typename T>
std::optional<T> Deserialize(std::span<const uint8_t> bytes);

}  // namespace knotwork
