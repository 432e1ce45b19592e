// Keeps the archive non-empty before its first source lands.
