-- Roles of the whole cluster, made by the administrator before the schema files run: the ERP's
-- operators log on with their own database user and password. Demo passwords only.
DO $$BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vtq_operador') THEN
    CREATE ROLE vtq_operador NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vtq_supervisor') THEN
    CREATE ROLE vtq_supervisor LOGIN IN ROLE vtq_operador;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vtq_atendente') THEN
    CREATE ROLE vtq_atendente LOGIN IN ROLE vtq_operador;
  END IF;
END$$;
ALTER ROLE vtq_supervisor PASSWORD 'supervisor';
ALTER ROLE vtq_atendente PASSWORD 'atendente';
