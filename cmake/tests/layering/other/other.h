// A header of another folder.
