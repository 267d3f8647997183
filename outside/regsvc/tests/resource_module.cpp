// A module that carries no code: only its loading is tested.
