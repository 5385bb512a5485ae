// The unit that carries the project's precompiled headers: the build compiles them with it,
// and every other target takes them from here.
