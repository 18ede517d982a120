// A header of the module.
