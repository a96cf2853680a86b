// The other side of the object stream tests: C# classes with the member
// layouts of our records, serialised and deserialised by the runtime's own
// BinaryFormatter.
//
//   mono Interop.exe write DIR    writes one stream per case into DIR
//   mono Interop.exe read FILE    reads FILE and prints what it holds, in a
//                                 plain text form the C++ test compares
//
// Floats are printed as their bit patterns, so "the same value" means the
// same bits.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public struct Vec3 {
  public float x, y, z;
  public Vec3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
}

[Serializable]
public class KnotLIst {
  public int[] colors;
  public Vec3[] knots;
  public int[][] connections;
  public int[] direction;
}

[Serializable]
public class HintsData {
  public int hints;
}

[Serializable]
public class XPSystem {
  private int _level;
  private int _currentXp;
  private int _maxLevels;
  public XPSystem(int level, int xp, int max) { _level = level; _currentXp = xp; _maxLevels = max; }
  public override string ToString() { return _level + " " + _currentXp + " " + _maxLevels; }
}

public class LevelUnlockedSystem {
  [Serializable]
  public class LevelUnlockedData {
    public List<string> unlocked = new List<string>();
  }
}

[Serializable]
public class KnotsColorizedData {
  public List<string> names = new List<string>();
  public List<int> bestKnotsColorized = new List<int>();
  public List<int> minKnotsColorized = new List<int>();
}

// Streams from the game name their own library and vector type; map every
// class by name, whatever library it claims to live in.
class ByNameBinder : SerializationBinder {
  public override Type BindToType(string assemblyName, string typeName) {
    bool array = typeName.EndsWith("[]");
    string name = array ? typeName.Substring(0, typeName.Length - 2) : typeName;
    Type t = null;
    switch (name) {
      case "KnotLIst": t = typeof(KnotLIst); break;
      case "Knotwork.Engine.Vector3": t = typeof(Vec3); break;
      case "HintsData": t = typeof(HintsData); break;
      case "XPSystem": t = typeof(XPSystem); break;
      case "LevelUnlockedSystem+LevelUnlockedData": t = typeof(LevelUnlockedSystem.LevelUnlockedData); break;
      case "KnotsColorizedData": t = typeof(KnotsColorizedData); break;
    }
    if (t == null) return null;  // the system library's own types
    return array ? t.MakeArrayType() : t;
  }
}

static class Interop {
  static float Bits(uint u) { return BitConverter.ToSingle(BitConverter.GetBytes(u), 0); }

  static void Write(string dir, string name, object root) {
    using (var f = File.Create(Path.Combine(dir, name))) new BinaryFormatter().Serialize(f, root);
  }

  static void WriteAll(string dir) {
    var list = new KnotLIst();
    list.colors = new int[] { 1, 1, 2, 2 };
    list.knots = new Vec3[] {
      new Vec3(0f, -0f, 1e-07f),
      new Vec3(0.1f, -2.5f, 3.4028235e38f),
      new Vec3(Bits(0x00000001u), Bits(0x7fc00001u), Bits(0xff800000u)),
      new Vec3(1f, 2f, 3f),
    };
    list.connections = new int[][] { new int[] { 1 }, null, new int[0], new int[] { 2, 0, 3 } };
    list.direction = new int[] { 0, -1, -1, 2 };
    Write(dir, "knotlist.bin", list);

    var empty = new KnotLIst();
    empty.colors = new int[0];
    empty.knots = new Vec3[0];
    empty.connections = new int[0][];
    empty.direction = null;
    Write(dir, "knotlist_empty.bin", empty);

    // Many null rows in a row: the runtime writes them as one null run.
    var sparse = new KnotLIst();
    sparse.connections = new int[300][];
    sparse.connections[0] = new int[] { 7 };
    sparse.connections[299] = new int[] { 8 };
    Write(dir, "knotlist_sparse.bin", sparse);

    var hints = new HintsData();
    hints.hints = -4;
    Write(dir, "hints.bin", hints);
    Write(dir, "xp.bin", new XPSystem(11, 2345, int.MaxValue));

    var won = new LevelUnlockedSystem.LevelUnlockedData();
    string cube = "Cube_" + 1;  // one string object, listed twice
    won.unlocked.Add(cube);
    won.unlocked.Add("Würfel_2");
    won.unlocked.Add(cube);
    won.unlocked.Add(null);
    won.unlocked.Add("Torus_1");  // capacity 8, size 5: three null slots
    Write(dir, "unlocked.bin", won);

    var results = new KnotsColorizedData();
    results.bestKnotsColorized = new List<int>(10);  // capacity beyond the size
    results.names.Add("Cube_1");
    results.names.Add("Ball_3");
    results.bestKnotsColorized.Add(31);
    results.bestKnotsColorized.Add(-1);
    results.minKnotsColorized.Add(28);
    results.minKnotsColorized.Add(40);
    Write(dir, "colorized.bin", results);
    Write(dir, "colorized_fresh.bin", new KnotsColorizedData());
  }

  static string Ints(int[] a) {
    if (a == null) return "null";
    var parts = new string[a.Length];
    for (int i = 0; i < a.Length; i++) parts[i] = a[i].ToString();
    return "[" + string.Join(" ", parts) + "]";
  }

  static string Hex(float f) { return BitConverter.ToUInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }

  static string Str(string s) {
    if (s == null) return "null";
    var b = new StringBuilder("\"");
    foreach (char c in s) {
      if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') b.Append("\\u").Append(((int)c).ToString("x4"));
      else b.Append(c);
    }
    return b.Append('"').ToString();
  }

  static string Strings(List<string> l) {
    if (l == null) return "null";
    var parts = new List<string>();
    foreach (var s in l) parts.Add(Str(s));
    return "[" + string.Join(" ", parts.ToArray()) + "]";
  }

  static string IntList(List<int> l) { return l == null ? "null" : Ints(l.ToArray()); }

  static void Print(object o) {
    var list = o as KnotLIst;
    if (list != null) {
      Console.WriteLine("KnotLIst");
      Console.WriteLine("colors " + Ints(list.colors));
      if (list.knots == null) {
        Console.WriteLine("knots null");
      } else {
        var parts = new List<string>();
        foreach (var v in list.knots) parts.Add(Hex(v.x) + "," + Hex(v.y) + "," + Hex(v.z));
        Console.WriteLine("knots [" + string.Join(" ", parts.ToArray()) + "]");
      }
      if (list.connections == null) {
        Console.WriteLine("connections null");
      } else {
        var rows = new List<string>();
        foreach (var r in list.connections) rows.Add(Ints(r));
        Console.WriteLine("connections [" + string.Join(" ", rows.ToArray()) + "]");
      }
      Console.WriteLine("direction " + Ints(list.direction));
    } else if (o is HintsData) {
      Console.WriteLine("HintsData " + ((HintsData)o).hints);
    } else if (o is XPSystem) {
      Console.WriteLine("XPSystem " + o);
    } else if (o is LevelUnlockedSystem.LevelUnlockedData) {
      Console.WriteLine("LevelUnlockedData " + Strings(((LevelUnlockedSystem.LevelUnlockedData)o).unlocked));
    } else if (o is KnotsColorizedData) {
      var k = (KnotsColorizedData)o;
      Console.WriteLine("KnotsColorizedData " + Strings(k.names) + " " + IntList(k.bestKnotsColorized) + " " +
                        IntList(k.minKnotsColorized));
      // A fresh record's two int lists share one empty array in the stream;
      // after reading they must still be two lists.
      if (k.bestKnotsColorized != null && object.ReferenceEquals(k.bestKnotsColorized, k.minKnotsColorized))
        Console.WriteLine("lists shared");
    } else {
      Console.WriteLine("unknown " + (o == null ? "null" : o.GetType().FullName));
    }
  }

  static int Main(string[] args) {
    try {
      if (args.Length == 2 && args[0] == "write") {
        WriteAll(args[1]);
        return 0;
      }
      if (args.Length == 2 && args[0] == "read") {
        var formatter = new BinaryFormatter();
        formatter.Binder = new ByNameBinder();
        using (var f = File.OpenRead(args[1])) Print(formatter.Deserialize(f));
        return 0;
      }
      Console.Error.WriteLine("usage: Interop.exe write DIR | read FILE");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine(e.ToString());
      return 1;
    }
  }
}
